/*
 * Turns a table of buttons into widgets in table order, so that a clicked widget's index picks its
 * action.
 */
#include "frontend/PauseMenuScreen.h"

#include "frontend/ScreenArt.h"

// The span is kept and read again on each click, so the table behind it must outlive the screen.
PauseMenuScreen::PauseMenuScreen(const char* backgroundName, std::span<const PauseMenuButton> buttons)
    : buttons(buttons) {
    LoadBackground(backgroundName);
    lastIndex = int32_t(buttons.size()) - 1;
    for (const PauseMenuButton& b : buttons) {
        int32_t size[2];
        MenuArtSize(b.art, size);
        AddButtonArt(
            AddWidget<ButtonWidget>({.rect = {163, b.y, size[0], size[1]}, .frames = kIdleHoverHeldFrames}),
            b.art);
    }
    CheckWidgets();
}

void PauseMenuScreen::OnCommand(int message, int index) {
    if (message == 514 && index >= 0 && index < int(buttons.size())) buttons[size_t(index)].action();
}

/*
 * Builds an animated panel, two buttons and a text field, and sends a released click on either
 * button to its virtual handler. The order of the AddWidget calls gives the indices of the enum,
 * with the text field last at 3.
 */
#include "frontend/MultiSetupOptionsScreen.h"

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"

MultiSetupOptionsScreen::MultiSetupOptionsScreen() {
    LoadBackground("Hviewl");
    lastIndex = kTextField;

    int32_t size[2];
    MenuArtSize("3gray3", size);
    // The background cut is frame 0 and the six pictures are frames 1 to 6, so the panel runs to
    // frame 6 and then rests.
    auto* panel = AddWidget<LoopFlipbookWidget>(
        {.rect = {540, 390, size[0], size[1]}, .frames = RunToFrame(6), .held = 1});
    AddBackgroundCut(panel, *this, size[0], size[1], 540, 390);
    for (const char* name : {"3gray3", "3gray4", "3gray5", "3gray6", "3game1", "3game2"})
        AddArtFrame(panel, name);

    AddButtonArt(AddWidget<FlipbookWidget>({.rect = {540, 390, 100, 29}, .frames = kIdleHoverHeldFrames}),
                 "Okay");
    AddButtonArt(AddWidget<FlipbookWidget>({.rect = {540, 419, 100, 29}, .frames = kIdleHoverHeldFrames}),
                 "Cancl");

    MenuArtSize("opbar0", size);
    AddArtFrame(AddWidget<TextInputWidget>({.rect = {0, 0, size[0], size[1]}}), "opbar0");
    CheckWidgets();
}

void MultiSetupOptionsScreen::OnCommand(int message, int index) {
    if (message != 514) return;
    if (index == kOkay) OnOkay();
    if (index == kCancel) OnCancel();
}

void MultiSetupOptionsScreen::OnOkay() {
    SetFrontEndState(kAppStateMainMenu);
}

void MultiSetupOptionsScreen::OnCancel() {
    SetFrontEndState(kAppStateMainMenu);
}

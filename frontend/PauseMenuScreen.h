#pragma once
// The common shape of the three pause menus: a background and a column of
// buttons at x 163, each calling one pause action when clicked.
#include <cstdint>
#include <span>

#include "frontend/Screen.h"

struct PauseMenuButton {
    const char* art;  // the idle picture; hover and held add "r" and "d"
    int32_t y;
    int32_t (*action)();
};

class PauseMenuScreen : public Screen {
public:
    void OnCommand(int message, int index) override;

protected:
    PauseMenuScreen(const char* backgroundName, std::span<const PauseMenuButton> buttons);

private:
    std::span<const PauseMenuButton> buttons;
};

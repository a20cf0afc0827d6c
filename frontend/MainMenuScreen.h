#pragma once
#include "frontend/Screen.h"

class MainMenuScreen : public Screen {
public:
    // Its widgets come with the screen itself; until then only the background.
    MainMenuScreen() { LoadBackground("Lounge"); }
    void OnCommand(int, int) override {}
};

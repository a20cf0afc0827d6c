#pragma once
#include "frontend/Screen.h"

class PauseMenuNoSaveScreen : public Screen {
public:
    // Its widgets come with the screen itself; until then only the background.
    PauseMenuNoSaveScreen() { LoadBackground("escape3"); }
    void OnCommand(int, int) override {}
};

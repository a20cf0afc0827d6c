#pragma once
#include "frontend/Screen.h"

class PauseMenuMinimalScreen : public Screen {
public:
    // Its widgets come with the screen itself; until then only the background.
    PauseMenuMinimalScreen() { LoadBackground("escape2"); }
    void OnCommand(int, int) override {}
};

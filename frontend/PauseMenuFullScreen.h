#pragma once
#include "frontend/Screen.h"

class PauseMenuFullScreen : public Screen {
public:
    // Its widgets come with the screen itself; until then only the background.
    PauseMenuFullScreen() { LoadBackground("escape1"); }
    void OnCommand(int, int) override {}
};

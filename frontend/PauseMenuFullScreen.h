#pragma once
#include "frontend/Screen.h"

class PauseMenuFullScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

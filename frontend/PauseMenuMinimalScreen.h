#pragma once
#include "frontend/Screen.h"

class PauseMenuMinimalScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

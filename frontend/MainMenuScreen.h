#pragma once
#include "frontend/Screen.h"

class MainMenuScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

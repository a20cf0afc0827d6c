#pragma once
#include "frontend/Screen.h"

class GameIntroScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

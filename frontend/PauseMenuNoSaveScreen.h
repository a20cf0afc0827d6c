#pragma once
#include "frontend/Screen.h"

class PauseMenuNoSaveScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

#pragma once
#include "frontend/Screen.h"

class MultiSetupOptionsScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

#pragma once
#include "frontend/Screen.h"

class DromeExteriorScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

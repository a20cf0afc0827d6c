#pragma once
#include "frontend/Screen.h"

class KeyConfigScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

#pragma once
#include "frontend/Screen.h"

class FinalCeremonyScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

#pragma once
#include "frontend/Screen.h"

class TrainingEndScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

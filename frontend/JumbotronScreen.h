#pragma once
#include "frontend/Screen.h"

class JumbotronScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

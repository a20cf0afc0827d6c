#pragma once
#include "frontend/Screen.h"

class LobbyScreen : public Screen {
public:
    void OnCommand(int, int) override {}
};

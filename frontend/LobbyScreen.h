#pragma once
#include "frontend/Screen.h"

class LobbyScreen : public Screen {
public:
    // Its widgets come with the screen itself; until then only the background.
    LobbyScreen() { LoadBackground("Lobby"); }
    void OnCommand(int, int) override {}
};

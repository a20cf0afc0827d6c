#pragma once
#include "frontend/Screen.h"

// The first screen: the data door (match information), the play door and its
// sign (the lounge) and the options door, with two blinking lights.
class LobbyScreen : public Screen {
public:
    enum : int {
        kDataDoor = 0,
        kPlayDoor = 1,
        kOptionsDoor = 2,
        kLeftLight = 3,
        kRightLight = 4,
        kPlaySign = 5
    };
    LobbyScreen();
    void OnCommand(int message, int index) override;
};

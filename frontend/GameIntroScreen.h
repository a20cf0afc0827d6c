#pragma once
#include "frontend/Screen.h"

// The picture before a tournament's first match; confirming it goes on to the
// drome exterior.
class GameIntroScreen : public Screen {
public:
    GameIntroScreen();
    void OnCommand(int message, int index) override;
};

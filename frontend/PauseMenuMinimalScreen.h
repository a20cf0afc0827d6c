/*
 * Declares the pause menu cut down to return and quit.
 */
#pragma once
#include "frontend/PauseMenuScreen.h"

class PauseMenuMinimalScreen : public PauseMenuScreen {
public:
    PauseMenuMinimalScreen();
};

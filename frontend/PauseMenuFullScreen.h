/*
 * Declares the pause menu that offers saving besides the other choices.
 */
#pragma once
#include "frontend/PauseMenuScreen.h"

class PauseMenuFullScreen : public PauseMenuScreen {
public:
    PauseMenuFullScreen();
};

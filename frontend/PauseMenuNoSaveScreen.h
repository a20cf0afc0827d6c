/*
 * Declares the pause menu that has every choice but saving.
 */
#pragma once
#include "frontend/PauseMenuScreen.h"

class PauseMenuNoSaveScreen : public PauseMenuScreen {
public:
    PauseMenuNoSaveScreen();
};

#pragma once
#include <cstdint>

#include "frontend/Screen.h"

class ChampionshipSetupUIScreen : public Screen {
public:
    // The application state this screen returns to.
    int32_t returnState = 0;
};

#pragma once
#include <cstdint>

#include "frontend/UIScreen.h"

class SaveLoadUIScreen : public UIScreen {
public:
    // The application state this screen returns to.
    int32_t returnState = 0;
};

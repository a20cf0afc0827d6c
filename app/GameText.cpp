#include "app/GameText.h"

// Placeholder until the game text table fills it.
const char* FindGameText(unsigned id) {
    return nullptr;
}

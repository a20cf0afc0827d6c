#include "scene/ArenaObjects.h"

#include <SDL3/SDL_log.h>

void RokObject::SetCarrierModel(int id) {
    if (id < -1 || id > 3) return;
    static bool told = false;
    if (!told) {
        SDL_Log("The rok's carrier models are not built yet; the rok keeps its model.");
        told = true;
    }
    carried = id != -1;
    UpdateLightParts();
}

void RokObject::UpdateLightParts() {
    static bool told = false;
    if (!told) {
        SDL_Log("The rok's light parts are not built yet; the rok shows no side or multiplier.");
        told = true;
    }
}

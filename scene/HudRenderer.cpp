/*
 * Looks up the HUD in the singleton table for lower layers.
 */
#include "scene/HudRenderer.h"

#include "app/core/GameSingletons.h"

Renderer* TheInfoBar() {
    return g_GameSingletons[GameSingletons::InfoBar].Get<Renderer>();
}

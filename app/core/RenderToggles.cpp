/*
 * Flips the shared rendering switches in memory and hands back the new value; only the drome's
 * texturing also goes to the ini settings.
 */
#include "app/core/RenderToggles.h"

#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"

RenderToggles g_RenderToggles;

int ToggleRenderOption(int command) {
    RenderToggles& t = g_RenderToggles;
    if (!t.textureLibraryLoaded) return 0;
    switch (command) {
        case kToggleTextureMapping:
            t.textureMapping = t.textureMapping ? 0 : 1;
            t.relightDrome = true;
            return t.textureMapping;
        case kToggleTextureOption1:
        case kToggleTextureOption2: {
            // The two commands are consecutive, so the difference is the index: 157 - 156 picks
            // textureOptions[1].
            int32_t& option = t.textureOptions[command - kToggleTextureOption1];
            option = option ? 0 : 1;
            return option;
        }
        default:
            return 0;
    }
}

int StoreDromeTextured(int on) {
    // Any nonzero argument becomes 1, so -5 is stored, written and returned as 1.
    g_RenderToggles.dromeTextured = on ? 1 : 0;
    if (!g_GameSingletons[GameSingletons::Options].Empty())
        WriteIniInt("Misc", "DromeTextured", g_RenderToggles.dromeTextured);
    return g_RenderToggles.dromeTextured;
}

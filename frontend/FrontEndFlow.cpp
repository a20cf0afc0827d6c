#include "frontend/FrontEndFlow.h"

#include <SDL3/SDL_log.h>

#include <set>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "frontend/Screen.h"
#include "render/Palette.h"
#include "scene/GauntletLadder.h"
#include "scene/Sceneman.h"

int32_t g_PauseReturnStates[4] = {0, 0, 0, 0};
int32_t g_SetupReturnState = 0;
int32_t g_LoungeMenuLevel = 0;
int32_t g_GameType = 0;

int32_t SetFrontEndState(int32_t state) {
    int32_t previous = g_AppContext.appState;
    g_AppContext.appState = state;
    return previous;
}

void ResetMatchMode() {
    g_LoungeMenuLevel = 0;
    g_GameType = 0;
    g_TournamentMode = 0;
}

int32_t OpenMatchInfo() {
    return SetFrontEndState(7);
}

void EscapeToPauseMenu() {
    const int32_t state = g_AppContext.appState;
    if (state >= 18 && state <= 20) {
        SetFrontEndState(g_PauseReturnStates[0]);
        return;
    }
    int32_t menu = 19;
    if (state == 16) menu = g_TournamentMode ? 18 : 20;
    if (state == 17) menu = 20;
    const int32_t left = SetFrontEndState(menu);
    g_PauseReturnStates[0] = left;
    g_PauseReturnStates[menu - 17] = left;
}

int32_t RedirectTournamentEntry(int32_t state, int32_t previous) {
    if (state != 16 || (previous != 9 && previous != 11) || !g_TournamentMode) return state;
    const Sceneman* scene = g_GameSingletons.Get<Sceneman>(GameSingletons::Sceneman);
    const int difficulty = scene ? scene->GetDifficulty() : 0;
    if ((g_SelectedArena == 2 && difficulty == 0) || (g_SelectedArena == 8 && difficulty == 1)) return 28;
    if (g_SelectedArena == -1) {
        SetGauntletUnlocked(1);
        return 26;
    }
    return state;
}

int InitPaletteAndGamepads() {
    if (CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>()) palette->Activate(3);
    TheFrontEndShell().StartGamepadInput();
    return 1;
}

void ReportMissingArt(const char* name) {
    static std::set<std::string> told;
    if (!name || !told.insert(name).second) return;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Front-end picture %s is missing or unreadable", name);
}

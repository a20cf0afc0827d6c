/*
 * Holds the front end's shared flow variables and the rules that move between states. Every change
 * here goes through SetFrontEndState, which only stores the number and hands back the old one;
 * EscapeToPauseMenu relies on that result to remember where a pause menu must return.
 */
#include "frontend/FrontEndFlow.h"

#include <SDL3/SDL_log.h>

#include <set>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/DecodeDeadline.h"
#include "frontend/Screen.h"
#include "render/Palette.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"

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
    return SetFrontEndState(kAppStateMatchInfo);
}

void EscapeToPauseMenu() {
    const int32_t state = g_AppContext.appState;
    // Leaving a pause menu must not touch the stored states. The range check needs the three pause
    // states to stay consecutive.
    if (state >= kAppStatePauseFull && state <= kAppStatePauseNoSave) {
        SetFrontEndState(g_PauseReturnStates[0]);
        return;
    }
    int32_t menu = kAppStatePauseMinimal;
    if (state == kAppStateDromeExterior) menu = g_TournamentMode ? kAppStatePauseFull : kAppStatePauseNoSave;
    if (state == kAppStateJumbotron) menu = kAppStatePauseNoSave;
    const int32_t left = SetFrontEndState(menu);
    g_PauseReturnStates[0] = left;
    // The entries after the first belong to the menus 18, 19 and 20 in turn.
    g_PauseReturnStates[1 + menu - kAppStatePauseFull] = left;
}

int32_t RedirectTournamentEntry(int32_t state, int32_t previous) {
    if (state != kAppStateDromeExterior ||
        (previous != kAppStateChampionshipSetup && previous != kAppStateAwards) || !g_TournamentMode)
        return state;
    const Match* match = TheMatch();
    // Without a match the difficulty counts as 0.
    const int difficulty = match ? match->GetDifficulty() : 0;
    // Arena 8 ends the ladder at difficulty 1, but at difficulty 0 the same arena leaves the state
    // unchanged.
    if ((g_SelectedArena == 2 && difficulty == 0) || (g_SelectedArena == 8 && difficulty == 1))
        return kAppStateTrainingEnd;
    if (g_SelectedArena == -1) {
        // Reaching the ceremony is also what unlocks the gauntlet.
        SetGauntletUnlocked(1);
        return kAppStateFinalCeremony;
    }
    return state;
}

int InitPaletteAndGamepads() {
    if (CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>()) palette->Activate(3);
    TheFrontEndShell().StartGamepadInput();
    return 1;
}

void ReportMissingArt(const char* name) {
    // The set lasts as long as the program. The stop check comes before the insert, so a load
    // called off does not use up that name's one warning.
    static std::set<std::string> told;
    // Once the program is stopping, a picture called off is no fault of its file.
    if (!name || StopRequested() || !told.insert(name).second) return;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Front-end picture %s is missing or unreadable", name);
}

/*
 * Carries out the pause menus' choices, each by asking SetFrontEndState for the next state and
 * passing its result back.
 */
#include "frontend/PauseActions.h"

#include "app/core/AppContext.h"
#include "frontend/FrontEndFlow.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

void AbandonMatch() {
    if (Sceneman* scene = TheSceneman()) scene->SetTeamsStale(true);
    if (Match* match = TheMatch()) match->ResetToFirstPeriod();
    ResetMatchMode();
}

int32_t SaveFromPause() {
    // The state being left is noted before the switch, while appState still holds it.
    g_SetupReturnState = g_AppContext.appState;
    return SetFrontEndState(kAppStateSaveLoad);
}

int32_t OpenOptionsFromPause() {
    return SetFrontEndState(kAppStateGameConfig);
}

int32_t ExitMatchToMainMenu() {
    AbandonMatch();
    return SetFrontEndState(kAppStateMainMenu);
}

int32_t ReturnFromPauseFull() {
    // The three menus use entries 1, 2 and 3, so the index has to match the menu.
    return SetFrontEndState(g_PauseReturnStates[1]);
}

int32_t ReturnFromPauseMinimal() {
    return SetFrontEndState(g_PauseReturnStates[2]);
}

int32_t ReturnFromPauseNoSave() {
    return SetFrontEndState(g_PauseReturnStates[3]);
}

int32_t OpenQuitPrompt() {
    return SetFrontEndState(kAppStateQuitConfirm);
}

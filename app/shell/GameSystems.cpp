#include "app/shell/GameSystems.h"

#include <SDL3/SDL_filesystem.h>

#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/FrontEndStates.h"
#include "behaviours/BehaviorPools.h"
#include "frontend/Screen.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/PlanPools.h"
#include "scene/CareerStats.h"

bool StartGameSystems() {
    if (const char* base = SDL_GetBasePath(); base && !IsBatchMode())
        SetCareerFilePath(std::string(base) + "torvane_Yrra_career.txt");
    InstallBehaviorPoolHooks();
    InstallPlanPoolHooks();
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
    return true;
}

void StopGameSystems() {}

int OnAppStateChange() {
    int32_t current = g_AppContext.appState;
    if (current == g_PreviousAppState) {
        if (Screen* screen = g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen)) screen->Tick();
    } else if (current != kAppStateStartMatch && current != kAppStateMatch && current != 24) {
        ClearFrontEndFrame();
        SwitchFrontEndScreen();
    }
    g_PreviousAppState = g_AppContext.appState;
    return 1;
}

void GameFrame() {}

void DrawGame(float) {}

int SetAppState(int state) {
    int previous = g_AppContext.appState;
    g_AppContext.appState = state;
    return previous;
}

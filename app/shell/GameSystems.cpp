#include "app/shell/GameSystems.h"

#include <SDL3/SDL_filesystem.h>

#include <string>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/shell/FrontEndStates.h"
#include "behaviours/BehaviorPools.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Screen.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/PlanPools.h"
#include "scene/CareerStats.h"

namespace {

// The front-end sounds, and on entering the menus from start-up or a match the
// background sound and the front-end music.
void PlayFrontEndAudio(int previous) {
    AudioMgr* audio = TheAudioMgr();
    if (!audio) return;
    audio->PreloadGroup(kFrontEndSoundGroup);
    if (previous != 0 && previous != kAppStateMatch) return;
    audio->StopAllSounds();
    audio->PlaySound(14);
    const GameOptions* options = g_GameSingletons.Get<GameOptions>(GameSingletons::Options);
    if (options && options->installLevel != 0) {
        audio->PickMusicTrack(10);
    } else {
        audio->StopMusic();
    }
}

}  // namespace

bool StartGameSystems() {
    if (const char* base = SDL_GetBasePath(); base && !IsBatchMode())
        SetCareerFilePath(std::string(base) + "torvane_Yrra_career.txt");
    InstallBehaviorPoolHooks();
    InstallPlanPoolHooks();
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
    if (!g_GameSingletons[GameSingletons::Options])
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
    auto* audio = new AudioMgr;
    g_GameSingletons[GameSingletons::AudioMgr].Reset(audio);
    audio->Init();
    return true;
}

void StopGameSystems() {
    g_GameSingletons[GameSingletons::AudioMgr].Destroy();
}

int OnAppStateChange() {
    int32_t current = g_AppContext.appState;
    if (current == g_PreviousAppState) {
        if (Screen* screen = g_GameSingletons.Get<Screen>(GameSingletons::CurrentScreen)) screen->Tick();
    } else if (current != kAppStateStartMatch && current != kAppStateMatch && current != 24) {
        g_AppContext.appState = RedirectTournamentEntry(current, g_PreviousAppState);
        PlayFrontEndAudio(g_PreviousAppState);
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

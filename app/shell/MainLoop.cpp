#include "app/shell/MainLoop.h"

#include <SDL3/SDL.h>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Splash.h"
#include "devtools/DebugOverlay.h"
#include "devtools/ToolWindows.h"
#include "render/Graphics.h"
#include "scene/FixedStepClock.h"
#include "scene/Match.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"

namespace {

// A track that ended is followed by a shuffled one in a running match, else by
// the front-end track.
void RestartMusic() {
    if (!g_SoundDevice.ReapFinished()) return;
    AudioMgr* audio = TheAudioMgr();
    if (!audio) return;
    if (IsMatchRunning()) {
        audio->PickMusicTrack(-1);
    } else if (const GameOptions* options = g_GameSingletons.Get<GameOptions>(GameSingletons::Options);
               options && options->installLevel != 0) {
        audio->PickMusicTrack(10);
    }
}

}  // namespace

bool MainLoopStep() {
    RestartMusic();
    if (g_AppContext.hasFocus) {
        // Exactly one of: the splash, an open developer tool, the front end, a match.
        if (UpdateSplash()) {
        } else if (RunDevToolFrame()) {
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (g_AppContext.appState != kAppStateMatch) {
            ResetInterpolation();
            OnAppStateChange();
            if (DebugOverlayNeedsPresent()) RefreshFrontEnd();
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (GetGraphicsFlag(2)) {
            DrawGame(FixedStepClock());
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
        } else {
            GameFrame();
            g_PreviousAppState = kAppStateMatch;
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        }
    }
    return !g_AppContext.hasFocus;
}

void RunInteractiveLoop() {
    while (PumpEvents()) {
        if (MainLoopStep()) SDL_WaitEventTimeout(nullptr, 100);
    }
}

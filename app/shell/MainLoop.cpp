#include "app/shell/MainLoop.h"

#include <SDL3/SDL.h>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Splash.h"
#include "devtools/DebugOverlay.h"
#include "render/Graphics.h"

bool MainLoopStep() {
    // The music restarts here once the audio manager exists.
    if (g_AppContext.hasFocus) {
        // Exactly one of: the splash, an open developer tool, the front end, a match.
        if (UpdateSplash()) {
        } else if (RunDevToolFrame()) {
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (g_AppContext.appState != kAppStateMatch) {
            OnAppStateChange();
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (GetGraphicsFlag(2)) {
            DrawGame(1.0f);  // the fixed-step clock gives the fraction once it exists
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

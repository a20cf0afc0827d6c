#include "app/shell/MainLoop.h"

#include <SDL3/SDL.h>

#include "app/AppContext.h"
#include "app/GameClock.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Splash.h"
#include "devtools/DebugOverlay.h"
#include "render/Graphics.h"

bool MainLoopStep() {
    // The music restarts here once the audio manager exists.
    if (g_AppContext.hasFocus) {
        if (UpdateSplash()) {
            // the splash is all this step does
        } else if (RunDevToolFrame()) {
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (g_AppContext.appState != kAppStateMatch) {
            OnAppStateChange();
            g_FpsCounter.CountFrame();
            WaitForNextFrame();
        } else if (GetGraphicsFlag(2)) {
            DrawGame(1.0f);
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

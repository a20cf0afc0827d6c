// The core's ports answer inertly with nothing but the core linked.
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/ProcessHost.h"

int main() {
    GameLoop& loop = TheGameLoop();
    loop.Frame();
    loop.Step();
    // Nothing bound: the quit returns, and a message is left to the console.
    g_AppContext.Quit();
    const bool ok = loop.MatchTimeMs() == GetGameTimeMs() && !TheProcessHost().ShowMessage("x");
    return ok ? 0 : 1;
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/AppContext.h"
#include "app/shell/CommandLine.h"
#include "app/shell/MainLoop.h"
#include "app/shell/SimRunner.h"
#include "app/shell/Startup.h"
#include "app/shell/Wiring.h"

int main(int argc, char** argv) {
    InstallExitGuard();
    InstallProcessHost();
    std::string line = BuildCommandLine(argc, argv);
    g_AppStarted = StartApplication(line);
    if (g_AppStarted && IsBatchMode()) {
        int status = RunBatchSimulation();
        std::fflush(stdout);
        std::_Exit(status);
    }
    if (g_AppStarted) {
        RunInteractiveLoop();
        // SDL's quit event (SIGTERM, the desktop's logout) ends the loop
        // without the window's close: the match's objects must still go
        // before the static destructors free the pools they return to.
        if (!g_ClosingDown) OnCloseRequested();
    }
    return 0;
}

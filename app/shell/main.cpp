#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/ProcessExit.h"
#include "app/shell/BatchContext.h"
#include "app/shell/CommandLine.h"
#include "app/shell/MainLoop.h"
#include "app/shell/SimRunner.h"
#include "app/shell/Startup.h"
#include "app/shell/StopSignals.h"
#include "app/shell/StopWatchdog.h"
#include "app/shell/Wiring.h"
#include "base/WorkerThread.h"

namespace {

// A standard descriptor the program was started without is held by /dev/null,
// opened for reading only: writes to it still fail as they would on the
// closed one, but no file the program opens takes its number and receives the
// results or the messages.
void HoldClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, as those below it are open.
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before the window can lower the main thread's priority.
    NoteProgramNice();
    // From here a stop signal ends the program at its next safe point instead
    // of in the middle of a write.
    CatchStopSignals();
    // Past a file-size limit the kernel would end the process by SIGXFSZ in the
    // middle of a write, before the writer could remove its temporary file or
    // cut a table back; ignored, the write fails with EFBIG as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    HoldClosedStandardDescriptors();
    RouteSdlLog();
    InstallExitGuard();
    InstallProcessHost();
    ParsedCommandLine parsed = BuildCommandLine(argc, argv);
    // The run's context: what the command line asked for, owned here.
    BatchContext batch;
    batch.options = std::move(parsed.sim);
    if (batch.options.filled) SetBatchMode(true);
    const std::string& line = parsed.line;
    // The log never holds the window: a reader that stalls costs lines, not
    // frames. The batch writes its own lines in order.
    if (!IsBatchMode()) StartLogThread();
    // A stop ends the program within its bound whatever the main thread waits on.
    StartStopWatchdog();
    g_AppStarted = StartApplication(line);
    if (g_AppStarted && IsBatchMode()) {
        int status = RunBatchSimulation(batch);
        FlushLog(kLogFlushAtEndMs);
        TakeRunEnd();
        ExitNow(status);
    }
    if (g_AppStarted) {
        RunInteractiveLoop();
        // SDL's quit event (a stop signal, the desktop's logout) ends the loop
        // without the window's close: the match's objects must still go
        // before the static destructors free the pools they return to.
        if (!g_ClosingDown) OnCloseRequested();
    }
    FlushLog(kLogFlushAtEndMs);
    return 0;
}

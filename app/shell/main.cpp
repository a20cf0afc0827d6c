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
#include "app/shell/Events.h"
#include "app/shell/ExitGuard.h"
#include "app/shell/MainLoop.h"
#include "app/shell/Shutdown.h"
#include "app/shell/SimRunner.h"
#include "app/shell/Startup.h"
#include "app/shell/StopSignals.h"
#include "app/shell/StopWatchdog.h"
#include "app/shell/WindowContext.h"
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
    std::string line;
    // The run's own state, made here and handed down: the plain context, and
    // the window's around it once the run is known to open one.
    BatchContext run;
    InstallProcessHost(run);
    {
        ParsedCommandLine parsed = BuildCommandLine(argc, argv);
        run.options = std::move(parsed.sim);
        line = std::move(parsed.line);
    }
    if (run.options.filled) SetBatchMode(true);
    // The log never holds the window: a reader that stalls costs lines, not
    // frames. The batch writes its own lines in order.
    if (!IsBatchMode()) StartLogThread();
    // A stop ends the program within its bound whatever the main thread waits on.
    StartStopWatchdog(IsBatchMode() ? CloseBatchFromBackstop : nullptr,
                      IsBatchMode() ? CloseBatchForLoadPastTime : nullptr);
    if (IsBatchMode()) {
        run.started = StartApplication(run, nullptr, line);
        if (run.started) {
            int status = RunBatchSimulation(run);
            FlushLog(kLogFlushAtEndMs);
            TakeRunEnd();
            ExitNow(status);
        }
        FlushLog(kLogFlushAtEndMs);
        return 0;
    }
    WindowContext window(run);
    InstallProcessHost(run, &window);
    run.started = StartApplication(run, &window, line);
    if (run.started) {
        RunInteractiveLoop(window);
        // The loop ends on the window's close, or on SDL's quit event (a stop
        // signal, the desktop's logout): the match's objects must go before
        // the static destructors free the pools they return to.
        if (!ShutdownDone()) OnCloseRequested();
    }
    // Nothing may reach the window's context once main's frame has gone.
    StopWatchingWindowEvents(window);
    FlushLog(kLogFlushAtEndMs);
    ReportDoorCounts();
    return 0;
}

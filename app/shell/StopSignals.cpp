#include "app/shell/StopSignals.h"

#include <signal.h>

#include <atomic>

#include "app/core/BoundedWriter.h"
#include "app/shell/StopWatchdog.h"
#include "base/StopState.h"

namespace {

// Runs on whichever thread the kernel picks; the main thread and every loop
// read the stop at their own points. SIGTTOU is ignored before the stop is
// noted: a writer that finds the stop noted writes to a terminal that can no
// longer stop the process again, where no second SIGCONT would come.
extern "C" void OnStopSignal(int signal) {
    NoteStopForWrites();
    NoteStopSignal(signal);
    WakeStopWatchdog();
}

}  // namespace

void CatchStopSignals() {
    for (int signal : kStopSignals) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a write blocked on a reader that never reads must
        // come back, or the stop would wait on that reader for ever.
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }
}

#include "app/shell/StopSignals.h"

#include <signal.h>

#include "app/core/BoundedWriter.h"
#include "base/DecodeDeadline.h"

namespace {

volatile std::sig_atomic_t g_StopSignal = 0;

extern "C" void NoteStopSignal(int signal) {
    g_StopSignal = signal;
    NoteStopForWrites(signal);
    StopAllDecodes();
}

}  // namespace

void CatchStopSignals() {
    for (int signal : kStopSignals) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a write blocked on a reader that never reads must
        // come back, or the stop would wait on that reader for ever.
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }
}

int CaughtStopSignal() {
    return g_StopSignal;
}

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "SIGTERM";
    }
}

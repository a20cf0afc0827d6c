#include "app/shell/StopSignals.h"

#include <signal.h>

#include <atomic>

#include "app/core/BoundedWriter.h"
#include "app/shell/StopWatchdog.h"
#include "base/DecodeDeadline.h"

namespace {

// Written by the handler, on whichever thread the kernel picks, and read by
// the main thread at its safe points.
std::atomic<int> g_StopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop signal is noted in a signal handler");

extern "C" void NoteStopSignal(int signal) {
    g_StopSignal.store(signal, std::memory_order_relaxed);
    NoteStopForWrites(signal);
    StopAllDecodes();
    WakeStopWatchdog();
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
    return g_StopSignal.load(std::memory_order_relaxed);
}

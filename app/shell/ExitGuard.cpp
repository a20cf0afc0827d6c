#include "app/shell/ExitGuard.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/core/BoundedWriter.h"
#include "app/core/ProcessExit.h"

namespace {

// Read by the exit handler, which may run after main's frame, and the run's
// context with it, has gone.
std::atomic<bool> g_ShutdownDone{false};

// Xlib ends the process with exit() when the window is destroyed from outside
// or the display goes away, and any library may do the same. Until the
// window-close shutdown has run, the static destructors would then free the
// pools while the scene's objects still hold what they lent; the process ends
// as the immediate exits do, without them, and with the status it was given.
void EndWithoutStaticDestructors(int status, void*) {
    if (g_ShutdownDone.load()) return;
    FlushLog(kLogFlushAtEndMs);
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The exit handlers that would run the leak check are skipped too.
    __lsan_do_leak_check();
#endif
    ExitNow(status);
}

}  // namespace

void InstallExitGuard() {
    static const bool installed = on_exit(EndWithoutStaticDestructors, nullptr) == 0;
    (void)installed;
}

void NoteShutdownDone() {
    g_ShutdownDone.store(true);
}

bool ShutdownDone() {
    return g_ShutdownDone.load();
}

void ClearShutdownForTests() {
    g_ShutdownDone.store(false);
}

#pragma once
#include "app/shell/BatchContext.h"

// The game's orderly end: when the window is closed, on every other way out
// of the interactive loop, and on an asked-for quit.

// Destroys the window and ends the process at once: exit code 0, or 1 after a
// fatal error.
[[noreturn]] void ExitApplication();
void OnOutOfMemory();
// The orderly shutdown; ends with a quit event.
void ShutdownOnClose();
// The shutdown, noted as done (see ExitGuard.h).
void OnCloseRequested();
// Ends a start that a stop signal or a close reached: a window's at once with
// exit code 0, a batch's as a run stopped before its table; nothing once the
// start is done.
void EndStartIfStopped(const BatchContext& run);

#pragma once
// The window's stop within its bound whatever the main thread waits on. The
// main thread hears a stop signal at its safe points; between them it may
// wait on a message box that a process of SDL's shows, or on a frame the
// graphics driver takes seconds over. A thread of its own ends the box's
// processes as soon as a stop comes, so that the box returns and the program
// ends its own way, and ends the process with status 0 once kStopGraceMs have
// passed without that, between two file writes, so that nothing is left
// half-written.

inline constexpr int kStopGraceMs = 1000;

// Starts the thread. The window's only: the batch ends its runs itself and
// reports how.
void StartStopWatchdog();
// Called by the stop signals' handler (async-signal-safe) and on the window's
// close, which ends a box on show but has no backstop.
void WakeStopWatchdog();

// While one lives, a message box is on show: its processes are the program's
// children, which a stop ends.
class BoxOnShow {
public:
    BoxOnShow();
    ~BoxOnShow();
    BoxOnShow(const BoxOnShow&) = delete;
    BoxOnShow& operator=(const BoxOnShow&) = delete;
};

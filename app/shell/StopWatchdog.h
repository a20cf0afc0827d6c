#pragma once
// The program's stop within its bound whatever the main thread waits on. The
// main thread hears a stop (a signal, the window's close) at its safe points;
// between them it may wait on a message box that a process of SDL's shows, on
// a frame the graphics driver takes seconds over, or in a load that does not
// look at the stop. A thread of its own ends the box's processes as soon as a
// stop comes, so that the box returns and the program ends its own way, and
// ends the process once kStopGraceMs have passed without that (the batch's
// match under way counts, while its steps come): the window
// with status 0, the batch with its signal's status and the run's closing
// line. It waits a fraction of a second for a file write in progress, so that
// nothing is left half-written, and no longer.

inline constexpr int kStopGraceMs = 1000;
// What the backstop waits for a write in progress after its grace: the grace
// has already given the write its second, and the end must still come within
// the stop's bound in every build.
inline constexpr int kBackstopWriteWaitMs = 250;

// How the batch's run is closed when the backstop ends it: its closing line
// for the signal, and the status to end with.
using BatchBackstop = int (*)(int signal);
// How the batch's run is closed when a load spends its CPU time: its closing
// line naming the file, and the status to end with.
using BatchLoadPastTime = int (*)(const char* file, const char* reason);
// Starts the thread, and the load watch (base/LoadBudget.h) with the end for
// a load past its time; a batch's run hands its backstop and its closing for
// such a load. Called before the run's first load.
void StartStopWatchdog(BatchBackstop closeBatch = nullptr, BatchLoadPastTime closeBatchForLoad = nullptr);
// Called by the stop signals' handler (async-signal-safe) and on the window's
// close, which ends a box on show but has no backstop.
void WakeStopWatchdog();
// The batch's main thread, at each step of the match it plays to its end
// after a stop: the thread waits while the steps come, and ends the run one
// bound after the last.
void NoteRunGoesOn();

// While one lives, a message box is on show: its processes are the program's
// children, which a stop ends.
class BoxOnShow {
public:
    BoxOnShow();
    ~BoxOnShow();
    BoxOnShow(const BoxOnShow&) = delete;
    BoxOnShow& operator=(const BoxOnShow&) = delete;
    // Whether a box is on show, on any thread.
    static bool Any();
};

#pragma once
// Loads that run long on the main thread (many pictures at start-up), and
// every file write, run on a thread of their own while the main thread waits
// for them in short slices,
// keeping the window answering through the process host between them: its
// events taken, its picture shown again, a stop honoured.
#include <functional>

// Runs load on a thread of its own and returns once it has finished; load
// runs at once on the calling thread when no thread can be started, or when
// that is not the main thread. The
// process host's WhileLoading runs at least once, after the load, so that a
// stop is seen between any two loads.
void RunLoadAside(const std::function<void()>& load);
// RunLoadAside where a window answers; a batch, and a start before its
// window, with no window to keep answering, run load where they are.
void RunLoadAsideInWindow(const std::function<void()>& load);

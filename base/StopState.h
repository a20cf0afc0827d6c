#pragma once
// The program's stop: one state that every wait and every loop asks. A stop
// signal (SIGHUP, SIGINT, SIGTERM) or the window's close or quit sets it for
// good; from then on the program only ends. Loads load nothing more, decodes
// end at their next check, parsers return what they have, and writes give up
// on a reader that takes nothing. Setting it is safe in a signal handler.
#include <atomic>

namespace stop_state {
// What asked the program to stop: 0 nothing yet, a signal's number, or
// kByClose for the window's close or quit.
inline constexpr int kByClose = -1;
inline std::atomic<int> g_why{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop is noted in a signal handler");
}  // namespace stop_state

// Notes a stop signal. The signal that came last is the one the program's
// status reports; it replaces a close, whose status would have been 0.
inline void NoteStopSignal(int signal) noexcept {
    stop_state::g_why.store(signal, std::memory_order_relaxed);
}

// Notes the window's close or quit, unless a signal came first.
inline void NoteCloseStop() noexcept {
    int none = 0;
    stop_state::g_why.compare_exchange_strong(none, stop_state::kByClose, std::memory_order_relaxed);
}

// True once anything asked the program to stop.
inline bool StopRequested() noexcept {
    return stop_state::g_why.load(std::memory_order_relaxed) != 0;
}

// The stop signal noted last, or 0 (no stop, or only a close).
inline int StopSignal() noexcept {
    const int why = stop_state::g_why.load(std::memory_order_relaxed);
    return why > 0 ? why : 0;
}

// For tests that stop the program's loads and then go on in the same process.
inline void ClearStopForTests() noexcept {
    stop_state::g_why.store(0, std::memory_order_relaxed);
}

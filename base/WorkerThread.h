#pragma once
// Threads of the program's own. The signals that ask the program to stop are
// for the main thread, which acts on them at its safe points: a handler run on
// a worker instead would leave a write blocked on the main thread waiting, and
// the worker was never meant to be interrupted. Every thread the program
// starts itself goes through here, so that it begins with them blocked.
#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

// SIGHUP (a closed terminal or session), SIGINT and SIGTERM.
inline constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

inline sigset_t StopSignalSet() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kStopSignals) sigaddset(&stops, signal);
    return stops;
}

// As std::thread(f, args...), and throws as it does; the new thread inherits
// the mask, blocked here only around its creation.
// The stop signals held off the calling thread while it lives; a signal that
// comes meanwhile is delivered once it ends.
class ScopedStopSignalsBlocked {
public:
    ScopedStopSignalsBlocked() {
        const sigset_t stops = StopSignalSet();
        pthread_sigmask(SIG_BLOCK, &stops, &before_);
    }
    ~ScopedStopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    ScopedStopSignalsBlocked(const ScopedStopSignalsBlocked&) = delete;
    ScopedStopSignalsBlocked& operator=(const ScopedStopSignalsBlocked&) = delete;

private:
    sigset_t before_;
};

template <class F, class... Args>
std::thread StartWorkerThread(F&& f, Args&&... args) {
    ScopedStopSignalsBlocked blocked;
    return std::thread(std::forward<F>(f), std::forward<Args>(args)...);
}

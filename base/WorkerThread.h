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
template <class F, class... Args>
std::thread StartWorkerThread(F&& f, Args&&... args) {
    const sigset_t stops = StopSignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    struct RestoreMask {
        sigset_t mask;
        ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{before};
    return std::thread(std::forward<F>(f), std::forward<Args>(args)...);
}

#pragma once
// Threads of the program's own. The signals that ask the program to stop are
// for the main thread, which acts on them at its safe points: a handler run on
// a worker instead would leave a write blocked on the main thread waiting, and
// the worker was never meant to be interrupted. Every thread the program
// starts itself goes through here, so that it begins with them blocked, and
// at the program's own priority.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <type_traits>
#include <utility>

// SIGHUP (a closed terminal or session), SIGINT and SIGTERM.
inline constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

inline sigset_t StopSignalSet() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kStopSignals) sigaddset(&stops, signal);
    return stops;
}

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

// The program's own priority (nice value): the main thread's when the program
// started. The main thread's changes later (lower while the window has lost
// the focus) are its own; on Linux a new thread takes the priority of the
// thread that starts it, so every thread the program starts, and every one a
// library starts in a call made under ScopedProgramPriority, is started from
// this priority instead.
inline std::atomic<int>& ProgramNiceSlot() {
    static std::atomic<int> nice{[] {
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? now : 0;
    }()};
    return nice;
}

// Takes the calling thread's priority as the program's; the main thread's
// first step, before anything may change it.
inline void NoteProgramNice() {
    (void)ProgramNiceSlot();
}

inline int ProgramNice() {
    return ProgramNiceSlot().load(std::memory_order_relaxed);
}

// While one lives, the calling thread runs at the program's own priority, and
// threads started meanwhile (by the program or a library) take that one; its
// end gives the thread back the priority it had. Where the program may not
// raise a priority it had lowered, the thread keeps the one it has: the
// window lowers its main thread only where it may raise it again.
class ScopedProgramPriority {
public:
    ScopedProgramPriority() {
        const pid_t self = gettid();
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, id_t(self));
        if (errno == 0 && now != ProgramNice() && setpriority(PRIO_PROCESS, id_t(self), ProgramNice()) == 0) {
            before_ = now;
            restore_ = true;
        }
    }
    ~ScopedProgramPriority() {
        if (restore_) setpriority(PRIO_PROCESS, id_t(gettid()), before_);
    }
    ScopedProgramPriority(const ScopedProgramPriority&) = delete;
    ScopedProgramPriority& operator=(const ScopedProgramPriority&) = delete;

private:
    int before_ = 0;
    bool restore_ = false;
};

// What a thread the program starts does as it ends: a library that keeps
// state per thread, and frees it only for the threads it made itself, is
// given the chance to free it for ours. Whoever starts the thread knows the
// library and hands the duty; null for none.
using ThreadEndDuty = void (*)();

namespace worker_thread_detail {
// Runs the duty when the thread's function returns or unwinds.
struct AtThreadEnd {
    explicit AtThreadEnd(ThreadEndDuty duty) : duty_(duty) {}
    AtThreadEnd(const AtThreadEnd&) = delete;
    AtThreadEnd& operator=(const AtThreadEnd&) = delete;
    ~AtThreadEnd() {
        if (duty_) duty_();
    }

private:
    ThreadEndDuty duty_;
};
}  // namespace worker_thread_detail

// As std::thread(f, args...), and throws as it does; the new thread inherits
// the mask, blocked here only around its creation, and runs atEnd last.
template <class F, class... Args>
std::thread StartWorkerThread(ThreadEndDuty atEnd, F&& f, Args&&... args) {
    ScopedStopSignalsBlocked blocked;
    ScopedProgramPriority atProgramPriority;
    return std::thread(
        [](ThreadEndDuty duty, std::decay_t<F> body, std::decay_t<Args>... bodyArgs) {
            const worker_thread_detail::AtThreadEnd atEnd(duty);
            std::invoke(std::move(body), std::move(bodyArgs)...);
        },
        atEnd, std::forward<F>(f), std::forward<Args>(args)...);
}

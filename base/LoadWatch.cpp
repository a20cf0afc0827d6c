// The load budget's backstop, from outside the loop: a load whose loop counts
// nothing is still ended once its thread's CPU time passes its allowance.
// Scopes join a list as they open (no allocation: the links are the scope's
// own), and a thread reads each one's thread CPU clock every kLoadWatchMs.
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/LoadBudget.h"
#include "base/WorkerThread.h"

namespace load_budget {

void EndPastTime(const char* file, const char* reason) {
    std::fprintf(stderr, "%s is damaged: %s\n", file, reason);
    std::fflush(stderr);
    std::_Exit(4);
}

struct WatchList {
    std::mutex lock;
    ScopedLoadBudget* first = nullptr;
    std::once_flag started;

    static WatchList& The() {
        // Never destroyed: loads may open while the process ends.
        static WatchList* list = new WatchList;
        return *list;
    }

    void Add(ScopedLoadBudget& scope) {
        pthread_getcpuclockid(pthread_self(), &scope.m_clock);
        const std::lock_guard<std::mutex> hold(lock);
        scope.m_watchNext = first;
        if (first) first->m_watchPrev = &scope;
        first = &scope;
    }

    static void SetAllowance(ScopedLoadBudget& scope, uint64_t ns) { scope.m_cpuNs = ns; }

    void Remove(ScopedLoadBudget& scope) {
        const std::lock_guard<std::mutex> hold(lock);
        if (scope.m_watchPrev) scope.m_watchPrev->m_watchNext = scope.m_watchNext;
        if (scope.m_watchNext) scope.m_watchNext->m_watchPrev = scope.m_watchPrev;
        if (first == &scope) first = scope.m_watchNext;
    }

    // The first open scope past its time: its file's name and the reason.
    bool FindPastTime(char* file, size_t fileSize, char* reason, size_t reasonSize) {
        const std::lock_guard<std::mutex> hold(lock);
        for (const ScopedLoadBudget* scope = first; scope; scope = scope->m_watchNext) {
            timespec now{};
            if (clock_gettime(scope->m_clock, &now) != 0) continue;
            const uint64_t ns = uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
            if (ns - scope->StartCpuNs() <= scope->CpuAllowanceNs()) continue;
            std::snprintf(file, fileSize, "%s", scope->Name());
            std::snprintf(reason, reasonSize, "its load took more than %.2f s of CPU time for its %llu bytes",
                          double(scope->CpuAllowanceNs()) / 1e9,
                          static_cast<unsigned long long>(scope->FileBytes()));
            return true;
        }
        return false;
    }

    void Run(const PastTime& end) {
        char file[256];
        char reason[160];
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLoadWatchMs));
            if (FindPastTime(file, sizeof file, reason, sizeof reason)) end(file, reason);
        }
    }
};

bool StartWatch(PastTime end) {
    WatchList& list = WatchList::The();
    bool started = false;
    // It never ends, so it has no end duty; the end it was handed lives in it.
    std::call_once(list.started, [&] {
        StartWorkerThread(nullptr, [&list, end = std::move(end)] { list.Run(end); }).detach();
        started = true;
    });
    return started;
}

void Watch(ScopedLoadBudget& scope) {
    // Outside the first load's count: its scope is not yet open.
    StartWatch(EndPastTime);
    WatchList::The().Add(scope);
}

void Unwatch(ScopedLoadBudget& scope) {
    WatchList::The().Remove(scope);
}

void SetCpuAllowanceForTests(ScopedLoadBudget& scope, uint64_t ns) {
    WatchList& list = WatchList::The();
    const std::lock_guard<std::mutex> hold(list.lock);
    WatchList::SetAllowance(scope, ns);
}

}  // namespace load_budget

#include "app/core/LoadAside.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "app/core/ThreadEnd.h"
#include "base/WorkerThread.h"

namespace {
// How long the main thread waits between two looks at the window: short
// enough that a frame of the window's picture or a stop is never held long.
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
}  // namespace

void RunLoadAside(const std::function<void()>& load) {
    // Only the main thread looks at the window; a worker's load is already aside.
    if (gettid() != getpid()) {
        load();
        return;
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = StartWorkerThread(EndSdlThread, [&] {
            // What the load throws is thrown again on the calling thread, as if it had run there.
            try {
                load();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
    } catch (const std::system_error&) {
        load();
        TheProcessHost().WhileLoading();
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, kWaitSlice, [&] { return done; })) break;
        }
        TheProcessHost().WhileLoading();
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    TheProcessHost().WhileLoading();
}

void RunLoadAsideInWindow(const std::function<void()>& load) {
    if (IsBatchMode() || !g_AppContext.windowReady) {
        load();
    } else {
        RunLoadAside(load);
    }
}

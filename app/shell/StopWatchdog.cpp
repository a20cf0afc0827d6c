#include "app/shell/StopWatchdog.h"

#include <dirent.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/FileSystem.h"
#include "app/core/ProcessExit.h"
#include "app/core/ThreadEnd.h"
#include "base/LoadBudget.h"
#include "base/StopState.h"
#include "base/WorkerThread.h"

namespace {

// Plain objects throughout: the thread outlives the static destructors'
// start, and a signal handler posts the semaphore.
sem_t g_Wake;
std::atomic<bool> g_Started{false};
std::atomic<int> g_BoxesOnShow{0};
std::atomic<unsigned> g_RunSteps{0};
// Taken for good by whichever comes first: the watchdog's end, or the
// program's own exit, which the watchdog then leaves alone.
pthread_mutex_t g_EndLock = PTHREAD_MUTEX_INITIALIZER;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read by a signal handler");

// Every child of every thread of the process. A box's process may still be
// starting when it is read: the caller reads again.
void EndChildProcesses() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
        char path[sizeof(task->d_name) + 32];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/children", task->d_name);
        FILE* file = std::fopen(path, "re");
        if (!file) continue;
        long pid = 0;
        while (std::fscanf(file, "%ld", &pid) == 1)
            if (pid > 0) kill(pid_t(pid), SIGKILL);
        std::fclose(file);
    }
    closedir(tasks);
}

void StandDownAtExit() {
    pthread_mutex_lock(&g_EndLock);
}

// A signal's handler posts the semaphore; the window's close is noted on the
// main thread without it, and is seen at the next look.
constexpr int kCloseLookMs = 50;

void WaitForStop() {
    while (!StopRequested()) {
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += kCloseLookMs * 1000000L;
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        sem_timedwait(&g_Wake, &until);
    }
}

// The window ends with status 0, as its own end after a stop does.
void EndWindow() {
    if (pthread_mutex_trylock(&g_EndLock) != 0) return;
    HoldFileWrites(kBackstopWriteWaitMs);
    EndChildProcesses();
    LogLine("Asked to stop a second ago: the program ends without waiting for its main thread");
    FlushLog(kLogFlushAtEndMs);
    std::_Exit(0);
}

// The batch ends with its signal's status and the run's closing line, as a
// run stopped in the same place ends, unless its main thread is writing that
// end itself.
void EndBatch(BatchBackstop closeBatch) {
    const int signal = StopSignal();
    if (!closeBatch || !signal || !TakeRunEndForBackstop()) return;
    HoldFileWrites(kBackstopWriteWaitMs);
    ExitNow(closeBatch(signal));
}

// A main thread left at a low priority by a lost focus would leave the stop
// waiting for a processor behind every busy program of the machine.
void RaiseMainThreadToProgramPriority() {
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, id_t(getpid()));
    if (errno == 0 && now > ProgramNice()) setpriority(PRIO_PROCESS, id_t(getpid()), ProgramNice());
}

void Watch(BatchBackstop closeBatch) {
    WaitForStop();
    RaiseMainThreadToProgramPriority();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
    unsigned steps = g_RunSteps.load(std::memory_order_relaxed);
    while (std::chrono::steady_clock::now() < end) {
        // A box's tool may start another after the first was ended (a probe,
        // then the box itself): each is ended as it comes.
        if (g_BoxesOnShow.load(std::memory_order_relaxed) > 0) EndChildProcesses();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The batch's match under way goes on to its end while it moves.
        if (const unsigned now = g_RunSteps.load(std::memory_order_relaxed); now != steps) {
            steps = now;
            end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
        }
    }
    if (IsBatchMode())
        EndBatch(closeBatch);
    else
        EndWindow();
}

// A load spent its CPU time without its loop's knowing: the batch ends with
// problems naming the file, the window says which file and ends.
void EndLoadPastTime(BatchLoadPastTime closeBatch, const char* file, const char* reason) {
    if (pthread_mutex_trylock(&g_EndLock) != 0) return;
    if (IsBatchMode()) {
        if (!TakeRunEndForBackstop()) return;
        HoldFileWrites(kBackstopWriteWaitMs);
        ExitNow(closeBatch ? closeBatch(file, reason) : 4);
    }
    HoldFileWrites(kBackstopWriteWaitMs);
    EndChildProcesses();
    LogLine(std::string(file) + " is damaged: " + reason + "; the program ends");
    FlushLog(kLogFlushAtEndMs);
    std::_Exit(3);
}

}  // namespace

void StartStopWatchdog(BatchBackstop closeBatch, BatchLoadPastTime closeBatchForLoad) {
    // The load watch keeps the end it is started with: it must start before
    // the run's first load, or a load past its time ends the default way.
    load_budget::StartWatch([closeBatchForLoad](const char* file, const char* reason) {
        EndLoadPastTime(closeBatchForLoad, file, reason);
    });
    if (g_Started.load()) return;
    if (sem_init(&g_Wake, 0, 0) != 0) return;
    // Registered after the log's state was made, so it runs before that is
    // destroyed: the watchdog never ends the process while exit() runs.
    std::atexit(StandDownAtExit);
    g_Started.store(true);
    StartWorkerThread(EndSdlThread, Watch, closeBatch).detach();
}

void WakeStopWatchdog() {
    if (g_Started.load(std::memory_order_relaxed)) sem_post(&g_Wake);
}

void NoteRunGoesOn() {
    g_RunSteps.fetch_add(1, std::memory_order_relaxed);
}

BoxOnShow::BoxOnShow() {
    g_BoxesOnShow.fetch_add(1, std::memory_order_relaxed);
}

BoxOnShow::~BoxOnShow() {
    g_BoxesOnShow.fetch_sub(1, std::memory_order_relaxed);
}

bool BoxOnShow::Any() {
    return g_BoxesOnShow.load(std::memory_order_relaxed) > 0;
}

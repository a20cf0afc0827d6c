#include "app/core/BoundedWriter.h"

#include <SDL3/SDL_log.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "app/core/AppContext.h"

namespace {

volatile std::sig_atomic_t g_StopNoted = 0;

// How long a write waits for room before it looks at the stop note again. A
// signal that lands just before poll starts is seen one slice later.
constexpr int kWaitSliceMs = 50;

}  // namespace

void NoteStopForWrites(int signal) {
    g_StopNoted = signal;
}

WriteEnd WriteBounded(int fd, std::string_view bytes) {
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        if (!regular) {
            pollfd room{fd, POLLOUT, 0};
            const int ready = ::poll(&room, 1, kWaitSliceMs);
            if (ready < 0 && errno != EINTR) return WriteEnd::kFailed;
            if (ready <= 0) {
                if (g_StopNoted) return WriteEnd::kStopped;
                continue;
            }
            // A pipe that polls writable has room for PIPE_BUF bytes, so this
            // write cannot block; an error or a hang-up is left to write() to name.
            chunk = std::min<size_t>(chunk, PIPE_BUF);
        }
        const ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return WriteEnd::kFailed;
        }
        if (n == 0) {
            errno = EIO;
            return WriteEnd::kFailed;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return WriteEnd::kWritten;
}

namespace {

// What the log's thread may hold while its reader stalls: a screenful of
// lines is worth keeping, an unbounded backlog is not.
constexpr size_t kMaxQueuedLogBytes = 64 * 1024;

// Never destroyed: the thread may still be waiting on a stuck reader while
// the process ends.
struct LogQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::deque<std::string> lines;
    size_t bytes = 0;
    long long dropped = 0;
    bool writing = false;
    bool started = false;
};

LogQueue* g_LogQueue = nullptr;
std::once_flag g_LogQueueOnce;
bool g_LogThreadEnabled = false;

void WriteLogLines() {
    // The stop signals go to the main thread, which acts on them; this one
    // only writes.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    LogQueue& queue = *g_LogQueue;
    std::unique_lock lock(queue.mutex);
    for (;;) {
        queue.wake.wait(lock, [&] { return !queue.lines.empty() || queue.dropped > 0; });
        std::string text;
        for (const std::string& line : queue.lines) text += line;
        // Lines are dropped only while the queue is full, so after those it held.
        if (queue.dropped > 0)
            text += std::to_string(queue.dropped) +
                    (queue.dropped == 1 ? " log line was" : " log lines were") + " dropped\n";
        queue.lines.clear();
        queue.bytes = 0;
        queue.dropped = 0;
        queue.writing = true;
        lock.unlock();
        WriteBounded(STDERR_FILENO, text);
        lock.lock();
        queue.writing = false;
        queue.drained.notify_all();
    }
}

LogQueue* StartedLogQueue() {
    std::call_once(g_LogQueueOnce, [] {
        g_LogQueue = new LogQueue;
        std::thread(WriteLogLines).detach();
    });
    return g_LogQueue;
}

const char* SdlPriorityPrefix(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_WARN:
            return "WARNING: ";
        case SDL_LOG_PRIORITY_ERROR:
            return "ERROR: ";
        case SDL_LOG_PRIORITY_CRITICAL:
            return "CRITICAL: ";
        default:
            return "";
    }
}

void WriteSdlLogLine(void*, int, SDL_LogPriority priority, const char* message) {
    LogLine(std::string(SdlPriorityPrefix(priority)) + (message ? message : ""));
}

}  // namespace

void LogLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    if (!g_LogThreadEnabled || IsBatchMode()) {
        WriteBounded(STDERR_FILENO, text);
        return;
    }
    LogQueue& queue = *StartedLogQueue();
    {
        std::lock_guard lock(queue.mutex);
        if (queue.dropped > 0 || queue.bytes + text.size() > kMaxQueuedLogBytes) {
            ++queue.dropped;
        } else {
            queue.bytes += text.size();
            queue.lines.push_back(std::move(text));
        }
    }
    queue.wake.notify_one();
}

void EnableLogThread() {
    g_LogThreadEnabled = true;
}

void FlushLog(int boundMs) {
    if (!g_LogQueue) return;
    LogQueue& queue = *g_LogQueue;
    std::unique_lock lock(queue.mutex);
    queue.drained.wait_for(lock, std::chrono::milliseconds(boundMs),
                           [&] { return queue.lines.empty() && queue.dropped == 0 && !queue.writing; });
}

void RouteSdlLog() {
    SDL_SetLogOutputFunction(WriteSdlLogLine, nullptr);
}

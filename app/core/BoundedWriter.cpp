#include "app/core/BoundedWriter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define YRRA_SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(undefined_behavior_sanitizer)
#define YRRA_SANITIZER_REPORTS 1
#endif
#endif
#ifdef YRRA_SANITIZER_REPORTS
#include <sanitizer/common_interface_defs.h>
#endif

#include <SDL3/SDL_log.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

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

// The window's log. Standard error is replaced by a pipe of the program's own
// whose writes never block: the program's lines and those libraries write on
// their own (the X and sound libraries, drivers) go into it, and a thread
// forwards them to the real standard error. A line that finds the pipe full is
// dropped; the program's own are counted.
struct LogForwarder {
    int stream = -1;  // the real standard error
    int reader = -1;  // the pipe's end the thread reads
    std::mutex mutex;
    long long dropped = 0;
    std::atomic<bool> writing{false};
};

// Never destroyed: the thread may still be waiting on a stuck reader while
// the process ends.
LogForwarder* g_Log = nullptr;

// A longer line is cut: with the note of dropped lines before it, it still
// goes into the pipe in one write.
constexpr size_t kMaxLogLine = PIPE_BUF - 64;

std::string DroppedNote(long long dropped) {
    return std::to_string(dropped) + (dropped == 1 ? " log line was dropped\n" : " log lines were dropped\n");
}

void ForwardLog() {
    // The stop signals go to the main thread, which acts on them; this one
    // only writes.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    LogForwarder& log = *g_Log;
    char buffer[PIPE_BUF * 4];
    for (;;) {
        pollfd input{log.reader, POLLIN, 0};
        if (::poll(&input, 1, -1) < 0) continue;
        log.writing = true;
        ssize_t n;
        while ((n = ::read(log.reader, buffer, sizeof buffer)) > 0)
            WriteBounded(log.stream, std::string_view(buffer, static_cast<size_t>(n)));
        // The pipe is empty: the stream has moved past the lines that were dropped.
        std::string note;
        {
            std::lock_guard lock(log.mutex);
            if (log.dropped > 0) note = DroppedNote(log.dropped);
            log.dropped = 0;
        }
        if (!note.empty()) WriteBounded(log.stream, note);
        log.writing = false;
        if (n == 0) return;  // every writer is gone
    }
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
    if (!g_Log) {
        std::string text(line);
        text += '\n';
        WriteBounded(STDERR_FILENO, text);
        return;
    }
    std::string text(line.substr(0, kMaxLogLine));
    text += '\n';
    // A line of at most PIPE_BUF bytes goes into the pipe whole or not at all;
    // the note of those dropped before it goes in with it.
    std::lock_guard lock(g_Log->mutex);
    if (g_Log->dropped > 0) text = DroppedNote(g_Log->dropped) + text;
    if (text.size() > PIPE_BUF || ::write(STDERR_FILENO, text.data(), text.size()) < 0) {
        ++g_Log->dropped;
        return;
    }
    g_Log->dropped = 0;
}

void StartLogThread() {
    if (g_Log) return;
    const int stream = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int ends[2];
    if (stream < 0) return;
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ::close(stream);
        return;
    }
    // The writers' end is the pipe's own open file, so that O_NONBLOCK reaches
    // no other process.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    if (::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(stream);
        return;
    }
    ::close(ends[1]);
#ifdef YRRA_SANITIZER_REPORTS
    // A sanitizer's report ends the process: it must not wait in the pipe
    // for a thread that dies with it.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(stream)));
#endif
    g_Log = new LogForwarder;
    g_Log->stream = stream;
    g_Log->reader = ends[0];
    std::thread(ForwardLog).detach();
}

int StandardErrorDescriptor() {
    return g_Log ? g_Log->stream : STDERR_FILENO;
}

void FlushLog(int boundMs) {
    if (!g_Log) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(g_Log->reader, FIONREAD, &queued) != 0) return;
        if (queued == 0 && !g_Log->writing) return;
        if (std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void RouteSdlLog() {
    SDL_SetLogOutputFunction(WriteSdlLogLine, nullptr);
}

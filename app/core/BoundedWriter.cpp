#include "app/core/BoundedWriter.h"

#include "app/core/Sanitizers.h"
#ifdef YRRA_SANITIZER_REPORTS
#include <sanitizer/common_interface_defs.h>
#endif

#include <SDL3/SDL_log.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/core/ThreadEnd.h"
#include "base/StopState.h"
#include "base/WorkerThread.h"

namespace {

// How long a write waits for room before it looks at the stop note again. A
// signal that lands just before poll starts is seen one slice later.
constexpr int kWaitSliceMs = 50;
// The pause before another try when the stream polls writable but takes
// nothing (a terminal with less room than a line end needs).
constexpr int kRetryNapMs = 5;
// How long a write waits for the main thread to note a stop that has come.
constexpr int kStopPendingNaps = 200;
// How long a write that a terminal would stop waits first for a stop on its
// way: a kill's SIGCONT lets every thread go at once, and one of them may
// have taken the SIGTERM before it without having noted it yet.
constexpr int kTerminalStopGraceMs = 500;

// A write to a stream whose reader may stop is a plain blocking write to the
// descriptor the program was given (another open file of the same path is not
// the same stream for every kind of file: a terminal's master side, another
// terminal's /dev/tty), and the flags of an open file shared with the caller
// are never changed. A timer of the writing thread's own interrupts the write
// every slice, so that it comes back to look at the stop note.
extern "C" void NoteWriteSlice(int) {}

int WriteSliceSignal() {
    static const int signal = [] {
        const int number = SIGRTMIN + 5;
        struct sigaction action {};
        action.sa_handler = NoteWriteSlice;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the write must come back.
        sigaction(number, &action, nullptr);
        return number;
    }();
    return signal;
}

class SliceTimer {
public:
    SliceTimer() {
        const int signal = WriteSliceSignal();
        sigset_t slice;
        sigemptyset(&slice);
        sigaddset(&slice, signal);
        pthread_sigmask(SIG_UNBLOCK, &slice, &m_mask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal;
#ifdef sigev_notify_thread_id
        event.sigev_notify_thread_id = static_cast<pid_t>(gettid());
#else
        event._sigev_un._tid = static_cast<pid_t>(gettid());
#endif
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) return;
        m_armed = true;
        // Again every slice: a slice that ends just before the write starts
        // is followed by another.
        itimerspec every{};
        every.it_value.tv_nsec = kWaitSliceMs * 1000000L;
        every.it_interval = every.it_value;
        ::timer_settime(m_timer, 0, &every, nullptr);
    }
    ~SliceTimer() {
        if (m_armed) ::timer_delete(m_timer);
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    SliceTimer(const SliceTimer&) = delete;
    SliceTimer& operator=(const SliceTimer&) = delete;
    // Without a timer a write could wait for ever: the stream is written in
    // pieces a pipe takes whole once poll has seen room.
    bool Armed() const {
        return m_armed;
    }

private:
    timer_t m_timer{};
    bool m_armed = false;
    sigset_t m_mask{};
};

bool StopNoted() {
    return StopRequested();
}

// A stop signal that has come but whose handler has not run yet: on a thread
// that blocks it, it waits for the main thread. A write tried again before
// then can stop the process again (a background job's terminal, which a
// kill's SIGCONT has just let go on) before the main thread notes the stop.
bool StopPending() {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (int signal : kStopSignals)
        if (sigismember(&pending, signal) == 1) return true;
    return false;
}

// Whether a write to fd would stop the process: fd is a terminal that stops
// the writes of background jobs, the process is in the background of it, and
// SIGTTOU is neither ignored nor held off this thread.
bool TerminalWouldStop(int fd) {
    termios modes{};
    if (::tcgetattr(fd, &modes) != 0 || !(modes.c_lflag & TOSTOP)) return false;
    const pid_t foreground = ::tcgetpgrp(fd);
    if (foreground <= 0 || foreground == ::getpgrp()) return false;
    struct sigaction action {};
    sigset_t blocked;
    if (::sigaction(SIGTTOU, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return false;
    return ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGTTOU) != 1;
}

// Before a write that the terminal would stop: a stop noted meanwhile has
// SIGTTOU ignored (the handler ignores it before it notes the stop), and the
// write then goes through instead of stopping the process for good.
void WaitForStopOnItsWay(int fd) {
    for (int waited = 0; waited < kTerminalStopGraceMs && !StopNoted() && TerminalWouldStop(fd);
         waited += kRetryNapMs)
        ::poll(nullptr, 0, kRetryNapMs);
}

// Where the bytes go in the file when that is its end, else -1: a line cut
// short there can be taken back off without touching anything after it.
off_t EndOfFileAt(int fd) {
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fstat(fd, &st) != 0) return -1;
    if (flags & O_APPEND) return st.st_size;
    return ::lseek(fd, 0, SEEK_CUR) == st.st_size ? st.st_size : -1;
}

WriteEnd WriteRegular(int fd, std::string_view bytes) {
    const off_t start = EndOfFileAt(fd);
    off_t written = 0;
    while (written < static_cast<off_t>(bytes.size())) {
        const std::string_view rest = bytes.substr(static_cast<size_t>(written));
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n == 0) errno = EIO;
        // A full disk takes part of a line: the file keeps whole lines.
        const int error = errno;
        struct stat st {};
        if (written > 0 && start >= 0 && ::fstat(fd, &st) == 0 && st.st_size == start + written &&
            ::ftruncate(fd, start) == 0)
            ::lseek(fd, start, SEEK_SET);
        errno = error;
        return WriteEnd::kFailed;
    }
    return WriteEnd::kWritten;
}

}  // namespace

void NoteStopForWrites() {
    // The program is ending: a reader that is gone (the rest of a pipeline
    // stopped by the same Ctrl+C) costs the lines it would have read, not the
    // stop's status and closing line; and a terminal that stops background
    // writers must not stop the end again after a kill's SIGCONT.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "SIGTERM";
    }
}

WriteEnd WriteBounded(int fd, std::string_view bytes) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return WriteRegular(fd, bytes);
    SliceTimer timer;
    auto lastTaken = std::chrono::steady_clock::now();
    auto givenUp = [&lastTaken] {
        return StopNoted() &&
               std::chrono::steady_clock::now() - lastTaken >= std::chrono::milliseconds(kWaitSliceMs);
    };
    while (!bytes.empty()) {
        if (!timer.Armed()) {
            pollfd room{fd, POLLOUT, 0};
            const int ready = ::poll(&room, 1, kWaitSliceMs);
            if (ready < 0 && errno != EINTR) return WriteEnd::kFailed;
            if (ready <= 0) {
                if (givenUp()) return WriteEnd::kStopped;
                continue;
            }
        }
        const size_t piece = timer.Armed() ? bytes.size() : std::min<size_t>(bytes.size(), PIPE_BUF);
        WaitForStopOnItsWay(fd);
        const ssize_t n = ::write(fd, bytes.data(), piece);
        if (n < 0) {
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return WriteEnd::kFailed;
            if (givenUp()) return WriteEnd::kStopped;
            if (errno == EINTR) {
                for (int nap = 0; nap < kStopPendingNaps && !StopNoted() && StopPending(); ++nap)
                    ::poll(nullptr, 0, kRetryNapMs);
                if (givenUp()) return WriteEnd::kStopped;
            } else {
                // A stream the caller made non-blocking: wait for room.
                pollfd room{fd, POLLOUT, 0};
                ::poll(&room, 1, kRetryNapMs);
            }
            continue;
        }
        if (n == 0) {
            errno = EIO;
            return WriteEnd::kFailed;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        lastTaken = std::chrono::steady_clock::now();
    }
    return WriteEnd::kWritten;
}

ResultLines& ResultLines::operator=(const ResultLines& other) {
    m_stuck.store(other.Stuck(), std::memory_order_relaxed);
    int error = 0;
    m_failed.store(other.Failed(error), std::memory_order_relaxed);
    m_error.store(error, std::memory_order_relaxed);
    m_notWritten.store(other.NotWritten(), std::memory_order_relaxed);
    return *this;
}

void ResultLines::Print(std::string_view text) {
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (Stuck() || m_failed.load(std::memory_order_relaxed)) {
        CountNotWritten(lines);
        return;
    }
    switch (WriteBounded(STDOUT_FILENO, text)) {
        case WriteEnd::kWritten:
            break;
        case WriteEnd::kFailed:
            m_error.store(errno, std::memory_order_relaxed);
            m_failed.store(true, std::memory_order_relaxed);
            CountNotWritten(lines);
            break;
        case WriteEnd::kStopped:
            m_stuck.store(true, std::memory_order_relaxed);
            CountNotWritten(lines);
            break;
    }
}

ResultLines& TheResultLines() {
    static ResultLines lines;
    return lines;
}

namespace {
// 0 while nobody has the run's end, kByMain or kByBackstop once one has it.
constexpr int kByMain = 1, kByBackstop = 2;
std::atomic<int> g_RunEnd{0};
}  // namespace

void TakeRunEnd() {
    int none = 0;
    if (g_RunEnd.compare_exchange_strong(none, kByMain) || none == kByMain) return;
    // The backstop is writing the end and ends the process.
    for (;;) ::pause();
}

bool TakeRunEndForBackstop() {
    int none = 0;
    return g_RunEnd.compare_exchange_strong(none, kByBackstop);
}

void CloseStoppedRun(int signal, std::string_view closing, bool namesStop) {
    if (!signal) return;
    TakeRunEnd();
    std::string line(closing);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (!namesStop) {
        // A message's full stop would end the line in its middle.
        if (!line.empty() && line.back() == '.') line.pop_back();
        line = line + "; interrupted by " + StopSignalName(signal);
    }
    const int lost = TheResultLines().NotWritten();
    if (lost > 0)
        line += "; " + std::to_string(lost) +
                (lost == 1 ? " line of standard output was not written"
                           : " lines of standard output were not written");
    LogLine(line);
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

#ifdef YRRA_SANITIZER_REPORTS
namespace {

// Whether the sanitizers' options send their reports to files of their own
// (log_path, other than the standard streams).
bool SanitizerLogsToFiles() {
    for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const std::string options = std::getenv(name) ? std::getenv(name) : "";
        for (size_t at = options.find("log_path="); at != std::string::npos;
             at = options.find("log_path=", at + 1)) {
            if (at > 0 && std::string(" \t\n,:").find(options[at - 1]) == std::string::npos) continue;
            const size_t start = at + 9, end = options.find_first_of(" \t\n,:", start);
            const std::string path = options.substr(start, end == std::string::npos ? end : end - start);
            if (!path.empty() && path != "stderr" && path != "stdout") return true;
        }
    }
    return false;
}

// Where the reports go once standard error is the log's pipe: none (-1) when
// the options name files, which stay; else standard error itself, through an
// open file of its own that does not wait, so that a report on a stream that
// takes no more bytes is lost rather than holding the thread that found it.
// A file never holds a write, and a socket cannot be opened again: those get
// the stream as it is.
int SanitizerReportDescriptor(int stream) {
    if (SanitizerLogsToFiles()) return -1;
    struct stat st {};
    if (::fstat(stream, &st) != 0 || S_ISREG(st.st_mode)) return stream;
    const std::string path = "/proc/self/fd/" + std::to_string(stream);
    const int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    return own >= 0 ? own : stream;
}

}  // namespace
#endif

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
    // A sanitizer's report must not wait in the pipe for a thread that may
    // die with the process, nor on a standard error that takes no more bytes.
    if (const int reports = SanitizerReportDescriptor(stream); reports >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(reports)));
#endif
    g_Log = new LogForwarder;
    g_Log->stream = stream;
    g_Log->reader = ends[0];
    StartWorkerThread(EndSdlThread, ForwardLog).detach();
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

#pragma once
// Every write to standard output, standard error and the batch's table. A
// reader that stops reading (a full pipe, a stopped terminal, a socket whose
// peer never reads) would hold a plain write() for ever, and a stop signal
// could not end the program: these writes are interrupted every short slice
// and give up once a stop has been noted.
#include <atomic>
#include <string_view>

// Called by the stop signals' handler before it notes the stop, so
// async-signal-safe: from then on a reader that is gone or a terminal that
// stops background writers cannot hold or end the program's last writes.
void NoteStopForWrites();
// "SIGHUP", "SIGINT" or "SIGTERM".
const char* StopSignalName(int signal);

enum class WriteEnd {
    kWritten,
    kFailed,   // the descriptor refused the bytes; the error is in errno
    kStopped,  // a stop was noted while the reader took nothing
};

// Writes every byte, through interrupted and partial writes, to the descriptor
// itself. A regular file takes them in one write() where it can, so that an
// append stays whole, and a line it took only part of is cut back off the end
// of the file. Any other descriptor is written as it is (its flags, which the
// caller's shell shares, are left alone) by a write that a timer of the
// thread's own interrupts every slice; once a stop has been noted, a
// descriptor that takes nothing for one slice ends the write with kStopped
// (some bytes may have gone). The stop also ignores SIGPIPE and SIGTTOU from
// then on: a reader that is gone fails the write with EPIPE, and a terminal
// that stops background writers takes the bytes. A write that such a
// terminal would stop first gives a stop that is on its way (a kill's
// SIGTERM just before its SIGCONT) the time to be noted.
// Allocates nothing: the stop's backstop writes through it.
WriteEnd WriteBounded(int fd, std::string_view bytes);

// The batch's standard output: its results, in order, never dropped. Once a
// stop has been noted while the reader took nothing, or a write has failed,
// the lines that follow are not tried, only counted.
// The stop's backstop reads the counts from its own thread.
class ResultLines {
public:
    ResultLines() = default;
    ResultLines& operator=(const ResultLines& other);
    void Print(std::string_view text);
    // Whether standard output refused a line; error takes its errno.
    bool Failed(int& error) const {
        error = m_error.load(std::memory_order_relaxed);
        return m_failed.load(std::memory_order_relaxed);
    }
    bool Stuck() const { return m_stuck.load(std::memory_order_relaxed); }
    int NotWritten() const { return m_notWritten.load(std::memory_order_relaxed); }
    // For lines written past Print (the backstop's closing line).
    void CountNotWritten(int lines) { m_notWritten.fetch_add(lines, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stuck{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_error{0};
    std::atomic<int> m_notWritten{0};
};
ResultLines& TheResultLines();

// A run's end is written once: by its main thread, or by the stop's backstop
// when the main thread has not come to it in time. The main thread takes it
// before it writes how the run ended, and before it ends the process; when
// the backstop has it, the calling thread waits there for the process to end.
void TakeRunEnd();
// The backstop's: false when the main thread has taken the end.
bool TakeRunEndForBackstop();
// A stopped run's last line, on standard error whatever happened to standard
// output: the closing line it gave standard output, the stop where that line
// does not name it, and how many lines of standard output were not written.
// Nothing when signal is 0.
void CloseStoppedRun(int signal, std::string_view closing, bool namesStop);

// The log, on standard error, a line at a time (given without its line end).
// Until StartLogThread, a line is written before LogLine returns. After it,
// standard error is a pipe of the program's own that a thread forwards: a
// stalled reader holds only that thread, lines that find the pipe full are
// dropped (the program's own counted), and "N log lines were dropped" follows
// once the stream moves again. The window's log; the batch writes its lines
// in order.
void LogLine(std::string_view line);
void StartLogThread();
// The real standard error, which the log's thread writes to.
int StandardErrorDescriptor();
// What the end of the program gives the log's thread.
inline constexpr int kLogFlushAtEndMs = 100;
// Gives the log's thread up to boundMs to write what it holds; never longer,
// so that a stuck standard error does not delay the end.
void FlushLog(int boundMs);
// Sends SDL's log through LogLine, with SDL's priority prefixes.
void RouteSdlLog();

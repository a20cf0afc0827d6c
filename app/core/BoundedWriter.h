#pragma once
// Every write to standard output, standard error and the batch's table. A
// reader that stops reading (a full pipe, a stopped terminal) would hold a
// plain write() for ever, and a stop signal could not end the program: these
// writes never start a write() that can block, wait for room in short slices
// and give up once a stop has been noted.
#include <string_view>

// Called by the stop signals' handler, so async-signal-safe.
void NoteStopForWrites(int signal);

enum class WriteEnd {
    kWritten,
    kFailed,   // the descriptor refused the bytes; the error is in errno
    kStopped,  // a stop was noted while the reader took nothing
};

// Writes every byte, through interrupted and partial writes. A regular file
// takes them in one write() where it can, so that an append stays whole; any
// other descriptor is given at most PIPE_BUF bytes at a time, once poll says
// they fit. Once a stop has been noted, a descriptor that takes nothing for one
// slice ends the write with kStopped (some bytes may have gone).
WriteEnd WriteBounded(int fd, std::string_view bytes);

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

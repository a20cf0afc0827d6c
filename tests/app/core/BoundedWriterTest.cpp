#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/BoundedWriter.h"
#include "app/core/Sanitizers.h"
#include "base/StopState.h"
#include "tools/writers/TempDir.h"
#ifdef YRRA_SANITIZER_REPORTS
#include <sanitizer/common_interface_defs.h>

#include <fstream>
#include <sstream>
#endif

namespace {

// The noted stop cannot be taken back, so each case runs in a process of its
// own, which ends with 0 when every check held and names the first that did
// not on the test's standard error.
[[noreturn]] void EndCase(int saved, const std::string& failure) {
    if (!failure.empty()) {
        const std::string line = failure + "\n";
        (void)!::write(saved, line.data(), line.size());
    }
    ::_exit(failure.empty() ? 0 : 1);
}

// A pipe of one page, made full: its next write would block. The bytes it
// holds, or 0.
size_t FullPipe(int ends[2]) {
    if (::pipe(ends) != 0) return 0;
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    const int flags = ::fcntl(ends[1], F_GETFL);
    ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    size_t held = 0;
    const std::string page(4096, 'x');
    for (ssize_t n; (n = ::write(ends[1], page.data(), page.size())) > 0;) held += static_cast<size_t>(n);
    while (::write(ends[1], "x", 1) > 0) ++held;
    return ::fcntl(ends[1], F_SETFL, flags) == 0 ? held : 0;
}

struct StopCase {
    const char* name;
    bool full;        // the reader has taken nothing and the pipe is full
    bool readerGone;  // the reading end is closed
    WriteEnd expected;
};

class BoundedWriterStopTest : public testing::TestWithParam<StopCase> {};

// With a stop noted, a reader that takes nothing ends the write; one that has
// room still gets every byte; a closed reader is a failure, not a stop.
TEST_P(BoundedWriterStopTest, WritesToAPipeAfterAStop) {
    const StopCase& c = GetParam();
    EXPECT_EXIT(
        {
            const int saved = ::dup(STDERR_FILENO);
            // SIGPIPE left as a shell gives it: the stop makes a reader that
            // is gone a failed write, not the end of the process.
            int ends[2];
            if (c.full ? FullPipe(ends) == 0 : ::pipe(ends) != 0) EndCase(saved, "no pipe");
            if (c.readerGone) ::close(ends[0]);
            NoteStopSignal(SIGTERM);
            NoteStopForWrites();
            // A line longer than PIPE_BUF goes in pieces.
            const std::string line(3000, 'r');
            const WriteEnd end = WriteBounded(ends[1], line + line + "\n");
            if (end != c.expected)
                EndCase(saved, "write ended with " + std::to_string(static_cast<int>(end)));
            if (end == WriteEnd::kFailed && errno != EPIPE) EndCase(saved, "not EPIPE");
            if (end == WriteEnd::kWritten) {
                std::string read(6001, '\0');
                size_t got = 0;
                ssize_t n;
                while (got < read.size() && (n = ::read(ends[0], read.data() + got, read.size() - got)) > 0)
                    got += static_cast<size_t>(n);
                if (read != line + line + "\n") EndCase(saved, "the bytes differ");
            }
            EndCase(saved, "");
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Pipes, BoundedWriterStopTest,
                         testing::Values(StopCase{"Stuck", true, false, WriteEnd::kStopped},
                                         StopCase{"Room", false, false, WriteEnd::kWritten},
                                         StopCase{"ReaderGone", false, true, WriteEnd::kFailed}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// The other streams whose reader can stop: a terminal polls writable at any
// room above zero, a socket below its send buffer. Filled, then given back a
// little room, less than the line, with a stop noted: the write ends with
// kStopped instead of waiting in the kernel for a reader that never reads, and
// the stream's open file is left as it was (a shell shares it).
enum class Stream { kTerminal, kSocket };

// The case's own process; ends it.
[[noreturn]] void WriteToAStreamWithLittleRoom(Stream kind) {
    const int saved = ::dup(STDERR_FILENO);
    // Ends the case, with a signal the test reports, if the write waits.
    alarm(20);
    int reader = -1;
    int writer = -1;
    if (kind == Stream::kTerminal) {
        if (::openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0) EndCase(saved, "no terminal");
    } else {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) EndCase(saved, "no socket pair");
        reader = ends[0];
        writer = ends[1];
        const int smallest = 1;
        ::setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest);
    }
    const int flags = ::fcntl(writer, F_GETFL);
    ::fcntl(writer, F_SETFL, flags | O_NONBLOCK);
    char page[4096] = {};
    while (::write(writer, page, sizeof page) > 0) {
    }
    while (::write(writer, page, 1) > 0) {
    }
    ::fcntl(writer, F_SETFL, flags);
    // The reader takes a little and stops.
    for (pollfd room{writer, POLLOUT, 0}; ::poll(&room, 1, 0) == 0; room.revents = 0)
        if (::read(reader, page, 64) <= 0) EndCase(saved, "the reader got nothing");
    NoteStopSignal(SIGTERM);
    NoteStopForWrites();
    const std::string line(3 * 4096, 'r');
    const WriteEnd end = WriteBounded(writer, line + "\n");
    if (end != WriteEnd::kStopped)
        EndCase(saved, "write ended with " + std::to_string(static_cast<int>(end)));
    if (::fcntl(writer, F_GETFL) != flags) EndCase(saved, "the stream's flags were changed");
    EndCase(saved, "");
}

class BoundedWriterStreamTest : public testing::TestWithParam<Stream> {};

TEST_P(BoundedWriterStreamTest, AStopEndsAWriteLongerThanTheRoomLeft) {
    EXPECT_EXIT(WriteToAStreamWithLittleRoom(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Streams, BoundedWriterStreamTest,
                         testing::Values(Stream::kTerminal, Stream::kSocket),
                         [](const testing::TestParamInfo<Stream>& info) {
                             return info.param == Stream::kTerminal ? "Terminal" : "Socket";
                         });

// The bytes go to the stream the descriptor is, whatever another open of its
// path would give: a terminal's master side opened again is a new terminal.
// The case's own process; ends it.
[[noreturn]] void WriteToATerminalsMasterSide() {
    const int saved = ::dup(STDERR_FILENO);
    alarm(20);
    int master = -1;
    int side = -1;
    if (::openpty(&master, &side, nullptr, nullptr, nullptr) != 0) EndCase(saved, "no terminal");
    termios raw{};
    ::tcgetattr(side, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(side, TCSANOW, &raw);
    if (WriteBounded(master, "a line\n") != WriteEnd::kWritten) EndCase(saved, "not written");
    pollfd input{side, POLLIN, 0};
    if (::poll(&input, 1, 5000) != 1) EndCase(saved, "the other side got nothing");
    char got[16] = {};
    if (::read(side, got, sizeof got - 1) != 7 || std::string(got) != "a line\n")
        EndCase(saved, std::string("the other side got ") + got);
    EndCase(saved, "");
}

TEST(BoundedWriterTerminalTest, WritesToATerminalsMasterSide) {
    EXPECT_EXIT(WriteToATerminalsMasterSide(), testing::ExitedWithCode(0), "");
}

// The window's log behind a reader that stalls: the lines that fit come in
// order, the rest are dropped, and once the reader drains the stream a note
// says how many.
TEST(BoundedWriterLogTest, AStalledReaderCostsLinesThatAreCountedOnceTheStreamMoves) {
    EXPECT_EXIT(
        {
            const int saved = ::dup(STDERR_FILENO);
            int ends[2];
            const size_t filler = FullPipe(ends);
            if (filler == 0 || ::dup2(ends[1], STDERR_FILENO) < 0) EndCase(saved, "no pipe");
            ::close(ends[1]);
            StartLogThread();
            constexpr int kLines = 4000;
            for (int i = 0; i < kLines; ++i) LogLine("log line " + std::to_string(i) + std::string(40, '.'));
            // After the filler, the lines in order, each run of dropped ones
            // replaced by its note, until all are accounted for.
            std::string text;
            char buffer[4096];
            alarm(20);
            int next = 0;
            int notes = 0;
            size_t at = filler;
            while (next < kLines) {
                const size_t end = text.size() > at ? text.find('\n', at) : std::string::npos;
                if (end == std::string::npos) {
                    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
                    if (n <= 0) EndCase(saved, "the stream ended at line " + std::to_string(next));
                    text.append(buffer, static_cast<size_t>(n));
                    continue;
                }
                const std::string line = text.substr(at, end - at);
                at = end + 1;
                const int dropped = std::atoi(line.c_str());
                if (line == "log line " + std::to_string(next) + std::string(40, '.')) {
                    ++next;
                } else if (dropped > 0 &&
                           line == std::to_string(dropped) +
                                       (dropped == 1 ? " log line was dropped" : " log lines were dropped")) {
                    next += dropped;
                    ++notes;
                } else {
                    EndCase(saved, "at line " + std::to_string(next) + ": " + line);
                }
            }
            if (next != kLines || notes == 0)
                EndCase(saved, "accounted for " + std::to_string(next) + ", notes " + std::to_string(notes));
            EndCase(saved, "");
        },
        testing::ExitedWithCode(0), "");
}

#ifdef YRRA_SANITIZER_REPORTS
// In a sanitizer's build the window's log thread hands the sanitizer a
// standard error of its own. Its reports go to the files the options name
// (log_path); without those, to standard error without waiting, so that a
// report on a stream that takes nothing holds nothing.
void ClearSanitizerOptions() {
    for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) ::unsetenv(name);
}

TEST(BoundedWriterLogTest, ASanitizerReportOnAStuckStandardErrorHoldsNothing) {
    EXPECT_EXIT(
        {
            const int saved = ::dup(STDERR_FILENO);
            int ends[2];
            if (FullPipe(ends) == 0 || ::dup2(ends[1], STDERR_FILENO) < 0) EndCase(saved, "no pipe");
            ::close(ends[1]);
            ClearSanitizerOptions();
            StartLogThread();
            alarm(20);
            __sanitizer_report_error_summary("a report behind a full pipe");
            EndCase(saved, "");
        },
        testing::ExitedWithCode(0), "");
}

TEST(BoundedWriterLogTest, WithALogPathTheSanitizerReportsGoToItsFiles) {
    const writers::TempDir dir;
    const std::string prefix = (dir.Path() / "report").string();
    EXPECT_EXIT(
        {
            const int saved = ::dup(STDERR_FILENO);
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0) EndCase(saved, "no pipe");
            ::close(ends[1]);
            ClearSanitizerOptions();
            const std::string options = "halt_on_error=0 log_path=" + prefix;
            for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
                ::setenv(name, options.c_str(), 1);
            __sanitizer_set_report_path(prefix.c_str());
            StartLogThread();
            __sanitizer_report_error_summary("a report for its file");
            std::ifstream in(prefix + "." + std::to_string(::getpid()));
            std::stringstream text;
            text << in.rdbuf();
            EndCase(saved, text.str().find("a report for its file") == std::string::npos
                               ? "no report in " + prefix + "." + std::to_string(::getpid())
                               : "");
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace

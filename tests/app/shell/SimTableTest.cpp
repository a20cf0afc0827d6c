/*
 * Drives SimCsvFile through Begin, Append and Finish over a table in a temporary folder, then
 * reads back the bytes under its name and the names left in the folder. Where the name exists, it
 * must hold the earlier table or a header with whole matches. Failures are provoked with a noted
 * stop signal, a second writer, a file size limit, SIGKILL and a read-only folder; such settings
 * are undone afterwards or made in a forked child. The last two tests cover StandardStreamAt and
 * CloseSimRun, which words the end of a run and picks its exit status.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/SimTable.h"
#include "base/StopState.h"
#include "tools/writers/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "match,seed\n";
// Seed 7 occurs in none of kRows, so old rows can be told from new ones even at equal length: this
// table and a header with one match are both 19 bytes.
const std::string kEarlier = "match,seed\n0,7\n0,7\n";
// Each entry is one match of two rows, 8 bytes in all. A file cut after the first row would still
// be well-formed CSV, yet hold half a match.
const std::string kRows[] = {"0,1\n0,1\n", "1,2\n1,2\n", "2,3\n2,3\n"};

// A file that cannot be opened gives nullopt, which keeps a missing table apart from an empty one.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the expected table: 11 bytes of header plus 8 per match, so HeaderWith(2) is 27 bytes.
// kRows has three entries, so matches must stay within 0 to 3.
std::string HeaderWith(int matches) {
    std::string text = kHeader;
    for (int n = 0; n < matches; ++n) text += kRows[n];
    return text;
}

// The order of entries is unspecified, so callers compare with a single name or look only at the
// count.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct Folder {
    writers::TempDir tmp;
    // Initialised from tmp, so tmp must stay declared above it.
    std::string csv = tmp.File("results.csv");
    void WriteEarlier() const { writers::WriteFileText(csv, kEarlier); }
};

// A run that ends before its first match leaves the earlier table byte for
// byte, and no file beside it; without one it leaves a header.
TEST(SimCsvFileTest, ARunStoppedBeforeItsFirstMatchLeavesTheEarlierTable) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier table" : "where there was none");
        Folder folder;
        if (earlier) folder.WriteEarlier();
        SimCsvFile file;
        ASSERT_EQ(file.Begin(folder.csv, kHeader), SimCsvFile::Start::kStarted) << file.Reason();
        // With nothing to protect, Begin puts the header under the name at once. Over an earlier
        // table the name is taken only by the first Append, so Named is still false here.
        EXPECT_EQ(file.Named(), !earlier);
        EXPECT_EQ(file.Finish(), 0);
        EXPECT_EQ(ReadText(folder.csv), earlier ? kEarlier : kHeader);
        EXPECT_EQ(FolderNames(folder.tmp.Path()), std::vector<std::string>{"results.csv"});
    }
}

// A stop noted before the table takes the name: nothing is touched.
TEST(SimCsvFileTest, AStopBeforeTheTableIsBegunTouchesNothing) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier table" : "where there was none");
        Folder folder;
        if (earlier) folder.WriteEarlier();
        // The noted stop is process-wide state. It is set before Begin and cleared right after it,
        // ahead of the expectations, so that it cannot reach the next pass or another test.
        NoteStopSignal(SIGTERM);
        SimCsvFile file;
        const SimCsvFile::Start start = file.Begin(folder.csv, kHeader);
        ClearStopForTests();
        EXPECT_EQ(start, SimCsvFile::Start::kStopped);
        EXPECT_EQ(file.Finish(), 0);
        EXPECT_EQ(ReadText(folder.csv), earlier ? std::optional(kEarlier) : std::nullopt);
        EXPECT_EQ(FolderNames(folder.tmp.Path()).size(), earlier ? 1u : 0u);
    }
}

TEST(SimCsvFileTest, TheFirstMatchReplacesTheEarlierTableAndLaterOnesAreAppended) {
    Folder folder;
    folder.WriteEarlier();
    // The new table must take over the mode of the one it replaces. 0640 differs from the 0644 a
    // new file usually gets under umask 022.
    fs::permissions(folder.csv, fs::perms(0640));
    SimCsvFile file;
    ASSERT_EQ(file.Begin(folder.csv, kHeader), SimCsvFile::Start::kStarted) << file.Reason();
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(file.Append(kRows[n]));
        EXPECT_TRUE(file.Named());
        // Read while the table is still open: a match must be visible under the name once Append
        // returns, not first at Finish.
        EXPECT_EQ(ReadText(folder.csv), HeaderWith(n + 1));
    }
    EXPECT_EQ(file.Finish(), 0);
    EXPECT_EQ(fs::status(folder.csv).permissions(), fs::perms(0640));
    EXPECT_EQ(FolderNames(folder.tmp.Path()), std::vector<std::string>{"results.csv"});
}

// A second run given the same table while the first holds it is refused
// before it touches the file: before and after the first match.
TEST(SimCsvFileTest, ASecondRunOverALockedTableIsRefused) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier table" : "where there was none");
        Folder folder;
        if (earlier) folder.WriteEarlier();
        SimCsvFile first;
        ASSERT_EQ(first.Begin(folder.csv, kHeader), SimCsvFile::Start::kStarted);
        const std::string before = *ReadText(folder.csv);
        {
            SimCsvFile second;
            EXPECT_EQ(second.Begin(folder.csv, "other\n"), SimCsvFile::Start::kBusy);
            EXPECT_EQ(ReadText(folder.csv), before);
        }
        // Over an earlier table this Append changes what the name holds, so the second run is
        // tried again to show that the refusal outlasts the replacement.
        ASSERT_TRUE(first.Append(kRows[0]));
        {
            SimCsvFile second;
            EXPECT_EQ(second.Begin(folder.csv, "other\n"), SimCsvFile::Start::kBusy);
        }
        EXPECT_EQ(first.Finish(), 0);
        EXPECT_EQ(ReadText(folder.csv), HeaderWith(1));
        // Once the first run is done the table is free again.
        SimCsvFile third;
        EXPECT_EQ(third.Begin(folder.csv, kHeader), SimCsvFile::Start::kStarted);
        EXPECT_EQ(third.Finish(), 0);
        EXPECT_EQ(FolderNames(folder.tmp.Path()), std::vector<std::string>{"results.csv"});
    }
}

// Every write that fails, at each byte the storage could stop taking: the
// name holds the earlier table, or a header with the whole matches the run
// says it wrote, and nothing is left beside it.
TEST(SimCsvFileTest, AWriteFailingAtAnyByteLeavesWholeMatches) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, an error that SimCsvFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const size_t total = HeaderWith(3).size();
    for (const bool earlier : {true, false}) {
        // Limits run from 0 to 35 bytes. At 20, the header and first match fill 19 bytes and the
        // second match has room for one byte only, so one match must be counted and the table must
        // end at 19.
        for (size_t limit = 0; limit <= total; ++limit) {
            SCOPED_TRACE((earlier ? "over an earlier table, " : "") + std::to_string(limit) + " bytes");
            Folder folder;
            if (earlier) folder.WriteEarlier();
            int appended = 0;
            bool begun = false;
            {
                rlimit low = saved;
                // Only the soft limit is lowered, because an unprivileged process may raise it
                // again up to the hard limit.
                low.rlim_cur = limit;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
                SimCsvFile file;
                begun = file.Begin(folder.csv, kHeader) == SimCsvFile::Start::kStarted;
                while (begun && appended < 3 && file.Append(kRows[appended])) ++appended;
                const int finished = begun ? file.Finish() : 0;
                // Lifted before the expectations, since the limit also covers any file the test
                // program writes its own report to.
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
                EXPECT_EQ(finished, 0);
            }
            // A write that ends exactly at the limit is allowed, so at 35 bytes nothing may fail.
            if (limit == total) {
                EXPECT_EQ(appended, 3);
            }
            const std::optional<std::string> text = ReadText(folder.csv);
            // What the name holds follows from how far the run got. At limit 10 the 11-byte header
            // does not fit, so with no earlier table the name must not exist.
            if (appended > 0) {
                EXPECT_EQ(text, HeaderWith(appended));
            } else if (earlier) {
                EXPECT_EQ(text, kEarlier);
            } else if (begun) {
                EXPECT_EQ(text, kHeader);
            } else {
                EXPECT_EQ(text, std::nullopt);
            }
            EXPECT_LE(FolderNames(folder.tmp.Path()).size(), 1u);
        }
    }
    std::signal(SIGXFSZ, oldHandler);
}

// A run killed between any two of its steps leaves the earlier table or a
// header with whole matches; the next run starts clean beside it.
TEST(SimCsvFileTest, ARunKilledAtAnyStepLeavesATableTheNextRunCanReplace) {
    for (const bool earlier : {true, false}) {
        for (int steps = 0; steps <= 3; ++steps) {
            SCOPED_TRACE((earlier ? "over an earlier table, " : "") + std::to_string(steps) + " matches");
            Folder folder;
            if (earlier) folder.WriteEarlier();
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SimCsvFile file;
                // _exit runs no destructors, so the child's copy of Folder is not cleaned up here.
                // Code 2 would reach the parent's assertion as a raw status of 512.
                if (file.Begin(folder.csv, kHeader) != SimCsvFile::Start::kStarted) _exit(2);
                for (int n = 0; n < steps; ++n) {
                    if (!file.Append(kRows[n])) _exit(3);
                }
                // Killed: no close, no clean-up.
                raise(SIGKILL);
                _exit(4);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            EXPECT_EQ(ReadText(folder.csv), steps > 0 ? HeaderWith(steps) : earlier ? kEarlier : kHeader);
            // The killed run never called Finish, so its hold on the table must have gone with the
            // process for this Begin to succeed.
            SimCsvFile next;
            ASSERT_EQ(next.Begin(folder.csv, kHeader), SimCsvFile::Start::kStarted) << next.Reason();
            ASSERT_TRUE(next.Append(kRows[0]));
            EXPECT_EQ(next.Finish(), 0);
            EXPECT_EQ(ReadText(folder.csv), HeaderWith(1));
            EXPECT_EQ(FolderNames(folder.tmp.Path()), std::vector<std::string>{"results.csv"});
        }
    }
}

// A folder that takes no second file: the earlier table is kept until the
// first match and then replaced in its own file. Run as a user that may
// write the table but not the folder (root may write any folder).
TEST(SimCsvFileTest, AFolderThatCannotTakeASecondFileHasTheTableReplacedInPlace) {
    for (int matches = 0; matches <= 2; ++matches) {
        SCOPED_TRACE(std::to_string(matches) + " matches");
        Folder folder;
        folder.WriteEarlier();
        fs::permissions(folder.csv, fs::perms(0666));
        fs::permissions(folder.tmp.Path(), fs::perms(0555));
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Root passes permission checks, so the child gives up that identity. The group goes
            // first, because after setuid the process may no longer change it.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            // A temporary folder under one only its owner may enter.
            if (access(folder.csv.c_str(), W_OK) != 0) _exit(77);
            SimCsvFile file;
            if (file.Begin(folder.csv, kHeader) != SimCsvFile::Start::kStarted) _exit(11);
            if (file.Named()) _exit(12);
            for (int n = 0; n < matches; ++n) {
                if (!file.Append(kRows[n])) _exit(13);
            }
            _exit(file.Finish() == 0 ? 0 : 14);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Write permission comes back before the checks that can leave the test, so that the
        // folder's contents can be removed.
        fs::permissions(folder.tmp.Path(), fs::perms(0700));
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "another user cannot reach " << folder.tmp.Str();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadText(folder.csv), matches > 0 ? HeaderWith(matches) : kEarlier);
        EXPECT_EQ(FolderNames(folder.tmp.Path()), std::vector<std::string>{"results.csv"});
    }
}

// What cannot be cut back to a whole match is refused before it is touched.
TEST(SimCsvFileTest, OnlyARegularFileIsTaken) {
    Folder folder;
    // Opening a FIFO for writing can block until a reader comes, so Begin has to settle the file
    // type without waiting on it.
    const std::string fifo = folder.tmp.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string missing = folder.tmp.File("missing/out.csv");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {fifo, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {folder.tmp.Str(), std::string("Is a directory")},
        {missing, "the folder " + folder.tmp.File("missing") + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SimCsvFile file;
        EXPECT_EQ(file.Begin(c.path, kHeader), SimCsvFile::Start::kCannotCreate);
        EXPECT_EQ(file.Reason(), c.reason);
    }
}

// The table must never be the file the results or the messages go to.
TEST(SimCsvFileTest, AStandardStreamIsFoundBehindTheTablesPath) {
    Folder folder;
    const std::string stream = folder.tmp.File("stream.txt");
    const std::string link = folder.tmp.File("link.csv");
    writers::WriteFileText(stream, "");
    writers::WriteFileText(folder.csv, "");
    fs::create_symlink(stream, link);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    std::FILE* held = std::fopen(stream.c_str(), "w");
    ASSERT_NE(held, nullptr);
    dup2(fileno(held), STDOUT_FILENO);
    // The answers are collected first and checked after standard output is back, so that a failure
    // message does not land in stream.txt.
    const char* atStream = StandardStreamAt(stream);
    const char* atLink = StandardStreamAt(link);
    const char* atOther = StandardStreamAt(folder.csv);
    const char* atNothing = StandardStreamAt(folder.tmp.File("none.csv"));
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(held);
    EXPECT_STREQ(atStream, "standard output");
    EXPECT_STREQ(atLink, "standard output");
    EXPECT_EQ(atOther, nullptr);
    EXPECT_EQ(atNothing, nullptr);
}

// Each case names only the fields it sets; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct ClosingCase {
    const char* name;
    SimRunEnd end;
    const char* line;
    // True in the cases whose line names the signal. WriteFailed also has one, but its line leaves
    // it out.
    bool namesStop;
    // A stopped run ends with 128 plus the signal number: 143 for SIGTERM (15), 130 for SIGINT
    // (2). A write or storage failure takes kSimWriteFailed instead, stop or not.
    int status;
};

TEST(SimClosingTest, TheClosingLineAndStatusFollowHowTheRunEnded) {
    const std::vector<std::string> defense{"DEFENSE"};
    // The cases fix which outcome wins when several hold. A write failure outranks a stop, and a
    // stop outranks fixes that did not apply. Stalled matches keep kSimProblems even when fixes
    // are missing, though the line then tells both. With no match written the fixes go
    // unmentioned, as no row can say fixed. The named field chooses between what the CSV holds and
    // that it was left as it was.
    const ClosingCase cases[] = {
        {"Complete", {.written = 3, .named = true}, "", false, kSimComplete},
        {"Stalled",
         {.written = 2, .stalled = 1, .named = true},
         "completed with problems: 1 match dropped as stalled, 0 messages on standard error",
         false,
         kSimProblems},
        {"Messages",
         {.written = 3, .messages = 2, .named = true},
         "completed with problems: 0 matches dropped as stalled, 2 messages on standard error",
         false,
         kSimProblems},
        {"StoppedAfterMatches",
         {.written = 1, .named = true, .signal = SIGTERM},
         "interrupted by SIGTERM: the CSV holds 1 match",
         true,
         143},
        {"StoppedBeforeTheFirst",
         {.signal = SIGINT},
         "interrupted by SIGINT: no match was played; the CSV was left as it was",
         true,
         130},
        {"WriteFailed",
         {.written = 2, .writeFailed = true, .named = true, .signal = SIGTERM},
         "stopped: the CSV could not be written; it holds 2 matches",
         false,
         kSimWriteFailed},
        {"FirstWriteFailed",
         {.writeFailed = true},
         "stopped: the CSV could not be written; it was left as it was",
         false,
         kSimWriteFailed},
        {"StorageFailedAfterAStop",
         {.written = 2, .named = true, .signal = SIGHUP, .storageError = 5},
         "stopped: interrupted by SIGHUP, and the CSV could not be written to its storage; it may be "
         "incomplete",
         true,
         kSimWriteFailed},
        {"FixNotApplied",
         {.written = 2, .named = true, .unappliedFixes = defense},
         "completed, but the fixes for plan DEFENSE did not apply: it ran as shipped in the rows that say "
         "fixed",
         false,
         kSimFixNotApplied},
        {"FixesNotAppliedAndStalls",
         {.written = 2, .stalled = 2, .named = true, .unappliedFixes = {"DEFENSE", "OFFENSE"}},
         "completed with problems: 2 matches dropped as stalled, 0 messages on standard error; the fixes for "
         "plans DEFENSE, OFFENSE did not apply: they ran as shipped in the rows that say fixed",
         false,
         kSimProblems},
        {"FixNotAppliedAndAStop",
         {.written = 2, .named = true, .signal = SIGTERM, .unappliedFixes = defense},
         "interrupted by SIGTERM: the CSV holds 2 matches",
         true,
         143},
        {"FixNotAppliedWithoutARow",
         {.stalled = 1, .named = true, .unappliedFixes = defense},
         "completed with problems: 1 match dropped as stalled, 0 messages on standard error",
         false,
         kSimProblems},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimClosing closing = CloseSimRun(c.end);
        EXPECT_EQ(closing.line, c.line);
        EXPECT_EQ(closing.namesStop, c.namesStop);
        EXPECT_EQ(closing.status, c.status);
    }
}

}  // namespace

#pragma once
// The batch's result table: the CSV's fields, the file that holds them whole
// whatever ends the run, and the closing line and status by the way the run
// ended.
#include <sys/types.h>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TeamRecord;
namespace ortex {
class Enum;
}

// The batch's exit statuses. A fatal error ends the process with 3 on its own;
// a stop signal ends the run after the match under way, or before the table is
// begun, with 128 + its number (129 for SIGHUP, 130 for SIGINT, 143 for
// SIGTERM), whatever else went wrong but the table's writes.
enum SimStatus : int {
    kSimComplete = 0,  // every match completed and nothing was reported
    // The CSV could not be created, another run is writing it, or it could not
    // be written after a match; or standard output could not take the results.
    kSimWriteFailed = 1,
    // A word the batch does not know, an unknown team, COUNT below 1, or a CSV
    // that is the file of standard output or standard error.
    kSimUsage = 2,
    kSimFatal = 3,
    kSimProblems = 4,  // completed, but matches were dropped as stalled or messages were reported
    // Completed without problems, but the fixed plans were asked for and a
    // plan's fixes from the data pack could not be applied: that plan ran as
    // shipped in rows whose plans column says fixed. With problems the run
    // ends with 4, and its closing line names the fixes beside them.
    kSimFixNotApplied = 5,
};

// The header line; the statistics columns take their names from the StatID
// enumeration when there is one.
void WriteSimCsvHeader(std::ostream& out, const ortex::Enum* statIds);

// What one side's four rows are made of.
struct SimSide {
    const TeamRecord* team = nullptr;
    int score = 0;
};
struct SimMatchResult {
    bool fixed = true;
    int difficulty = 0;
    int periodMs = 0;
    SimSide home, away;
};
// Eight rows: the home side's rows 0 to 3, then the away side's.
void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed, const SimMatchResult& result);

// The table is written a match at a time at the end of the file, each
// match's rows in one write. A write that fails part of the way is cut back,
// so that the file ends with a whole match whatever stops the run; nothing is
// ever rewritten, so a run writes about the size of its table.
//
// A run's table is made aside, in the folder that is to hold it, with its
// header. Where there was no table it takes the name at once, by a link, so
// that a second run finds it locked. An earlier table is replaced only by a
// table with a match in it: it stays whole, and locked by this run, until
// the first match's rows are in the new one, which is then renamed over it.
// A run stopped or killed at any moment leaves under the name the earlier
// table byte for byte or a header with whole matches. Where the folder has
// no room for a second file (no permission to make one, a full disk or
// quota) the earlier table is emptied in place with the first match, as the
// only way left to replace it.
class SimCsvFile {
public:
    enum class Start { kStarted, kCannotCreate, kBusy, kStopped };

    SimCsvFile() = default;
    SimCsvFile(const SimCsvFile&) = delete;
    SimCsvFile& operator=(const SimCsvFile&) = delete;
    ~SimCsvFile();

    // Replaces what the file held with the header. Only a regular file is
    // taken: a folder, a pipe or a device cannot be cut back to its last whole
    // match. The table stays locked while the process lives, so that a second
    // run given the same path at the same time is refused before it replaces
    // the table under this one; a file system without the locks does not stop
    // a run. A stop asked for before the table takes the name leaves the file
    // as it was.
    Start Begin(const std::string& path, std::string_view header);
    // Why Begin could not make the table, as the system gave it.
    const std::string& Reason() const { return m_reason; }
    // The run's table has the CSV's name; until then the name leads to the
    // earlier table as it was.
    bool Named() const { return m_named; }
    // False when the bytes could not all be written; the file then holds
    // what it held before. The first match's rows give the table the name.
    bool Append(std::string_view bytes);
    // Closes the table once its storage holds it; the errno of the first
    // failure, else 0. Some storage takes a write into its cache and fails it
    // only later (a nearly full or thin-provisioned disk, NFS, a quota): only
    // fsync and close tell. The lock goes with the descriptor. A table that
    // never took the name is given up, and the earlier one is left as it was.
    int Finish();

private:
    struct Descriptor;
    bool AppendBytes(std::string_view bytes);
    bool NameWith(std::string_view rows);
    void CloseOld();
    std::optional<Start> TryBegin(const std::string& path, std::string_view header);
    Start ReplaceInPlace(Descriptor& old, std::string_view header);
    int MakeAside(const std::string& name, int flags, std::string& temporary);
    std::string TemporaryName(const std::string& name);
    int MakeTemporary(const std::string& name, int flags, std::string& temporary);
    bool LinkUnnamed(const std::string& name) const;
    bool LinkAside(std::string& temporary, const std::string& name);
    void Discard(const std::string& temporary);
    Start NotAFile();
    Start Failed(int error, const std::string& name);
    void Close();

    int m_fd = -1;
    off_t m_size = 0;
    std::string m_reason;
    // Until the table is named: the earlier table, held and locked; the
    // temporary name of the new one (empty for an unnamed file); the name
    // it is to take; the header, for a table replaced in place.
    int m_oldFd = -1;
    std::string m_temporary;
    std::string m_name;
    std::string m_header;
    bool m_inPlace = false;
    bool m_named = false;
    unsigned m_temporaries = 0;  // names tried, for the next temporary's
};

// A descriptor the results or the messages can be written to: not closed (the
// program's start holds a closed one read-only) and not opened for reading
// only.
bool IsWritable(int fd);
// The standard stream that the CSV's path leads to, if any: the table and the
// results or messages would be mixed in one file.
const char* StandardStreamAt(const std::string& path);

const char* Plural(int n, const char* one, const char* more);

// How a run that began its table ended.
struct SimRunEnd {
    int written = 0;  // matches in the table
    int stalled = 0;
    int messages = 0;  // reported on standard error, the write failure's own not counted
    bool writeFailed = false;
    bool named = false;                       // the run's table has the CSV's name
    int signal = 0;                           // the stop signal noted, or 0
    int storageError = 0;                     // the errno of the table's fsync or close
    std::vector<std::string> unappliedFixes;  // the plans whose fixes did not apply
};
struct SimClosing {
    std::string line;  // empty for a complete run
    bool namesStop = false;
    int status = kSimComplete;
};
SimClosing CloseSimRun(const SimRunEnd& end);

// For the stop's backstop, which reads it from its own thread: -1 until the
// run's table has the CSV's name, then the matches the table holds. Changed
// only inside a file write in progress.
void NoteMatchesInTable(int matches);
// The stop's backstop, on its own thread, once the run's main thread has not
// ended the run within the bound: the closing line of a run stopped where
// this one stands, on standard output and standard error, written without
// taking a lock or memory; returns the exit status.
int CloseBatchFromBackstop(int signal);
// The load budget's backstop, on its own thread: a load has spent its CPU
// time. The file named, the closing line of a run stopped where this one
// stands; returns the exit status (problems).
int CloseBatchForLoadPastTime(const char* file, const char* reason);

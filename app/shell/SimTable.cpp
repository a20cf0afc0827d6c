#include "app/shell/SimTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "app/core/BoundedWriter.h"
#include "app/core/FileSystem.h"
#include "app/shell/StopSignals.h"
#include "plantools/vocabulary.h"
#include "scene/TeamFiles.h"

namespace {

// For the stop's backstop, which reads it without the run's context.
std::atomic<int> g_MatchesInTable{-1};

// A row's health is its stored "id_RAT_Damage" rating.
constexpr int kHealthRating = 15;

// A name with a comma, a double quote or a line break in it goes in double
// quotes with its quotes doubled; every other name is written as it is.
void WriteTextField(std::ostream& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

void WriteSideRows(std::ostream& out, int match, uint32_t seed, const SimMatchResult& result, bool home) {
    const SimSide& side = home ? result.home : result.away;
    const SimSide& other = home ? result.away : result.home;
    if (!side.team) return;
    const TeamRecord& team = *side.team;
    for (int row = 0; row < kTeamRows; ++row) {
        const ObjectDef* def = team.definitions[kTeamRowBlocks[row]].get();
        out << match << ',' << seed << ',' << (result.fixed ? "fixed" : "shipped") << ',' << result.difficulty
            << ',' << result.periodMs << ',';
        WriteTextField(out, team.teamName);
        out << ',' << (home ? "home" : "away") << ',';
        if (def) WriteTextField(out, def->name);
        out << ',' << row << ',' << team.ratings[row][kHealthRating] << ',' << side.score << ','
            << other.score;
        for (float value : team.statistics[row]) out << ',' << value;
        out << '\n';
    }
}

}  // namespace

void WriteSimCsvHeader(std::ostream& out, const ortex::Enum* statIds) {
    out << "match,seed,plans,difficulty,period_ms,team,side,player,row,health,score,opponent_score";
    for (int k = 0; k < kMatchStatCount; ++k) {
        const std::string_view name = statIds ? statIds->name(k) : std::string_view();
        if (!name.empty()) {
            out << ',' << name;
        } else {
            out << ",stat" << k;
        }
    }
    out << '\n';
}

void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed, const SimMatchResult& result) {
    WriteSideRows(out, match, seed, result, true);
    WriteSideRows(out, match, seed, result, false);
}

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr int kMaxRounds = 8;

// Errors of a second file in the folder that the old file's own place
// does not have.
bool OnlyInPlace(int error) {
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == ENAMETOOLONG;
}

// The file at path, following links to their end (name is then that end);
// -1 with missing set when nothing is there. A link whose target does
// not exist leads to the name the table is made under, so that a run
// that ends without a table leaves nothing at the target.
int OpenExisting(const std::string& path, int flags, std::string& name, bool& missing) {
    name = path;
    missing = false;
    for (int links = 0; links < kMaxLinks; ++links) {
        const int fd = ::open(name.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target);
        if (n < 0 && errno == ENOENT) {
            missing = true;
            return -1;
        }
        // Replaced since the look: look again.
        if (n < 0 && errno == EINVAL) continue;
        if (n < 0 || n == static_cast<ssize_t>(sizeof target)) return -1;
        std::string next(target, static_cast<size_t>(n));
        const size_t slash = name.rfind('/');
        if (next.front() != '/' && slash != std::string::npos) next = name.substr(0, slash + 1) + next;
        name = next;
    }
    errno = ELOOP;
    return -1;
}

std::string FolderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : name.substr(0, slash);
}

// The temporary file under name, where nothing is: EEXIST when another
// run made it meanwhile.
bool MoveToFreeName(const std::string& temporary, const std::string& name) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // A file system without the flag: a link does not replace either.
    if (::link(temporary.c_str(), name.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    // Nor links: a plain rename, after a last look.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temporary.c_str(), name.c_str()) == 0;
}

}  // namespace

// A descriptor closed with its holder.
struct SimCsvFile::Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

SimCsvFile::~SimCsvFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_oldFd >= 0) ::close(m_oldFd);
}

// Replaces what the file held with the header. Only a regular file is
// taken: a folder, a pipe or a device cannot be cut back to its last whole
// match. The table stays locked while the process lives, so that a second
// run given the same path at the same time is refused before it replaces
// the table under this one; a file system without the locks does not stop
// a run. A stop asked for before the table takes the name leaves the file
// as it was.
SimCsvFile::Start SimCsvFile::Begin(const std::string& path, std::string_view header) {
    // What runs killed while their table was aside left beside it.
    RemoveStaleTemporaries(path);
    // A file removed or replaced under its name while this run waited
    // for it is looked up again; another run doing that without end
    // would be a run that cannot have the file.
    for (int round = 0; round < kMaxRounds; ++round) {
        const std::optional<Start> start = TryBegin(path, header);
        if (start) return *start;
    }
    m_reason = "it was replaced under the run again and again";
    return Start::kCannotCreate;
}

// False when the bytes could not all be written; the file then holds
// what it held before. The first match's rows give the table the name.
bool SimCsvFile::Append(std::string_view bytes) {
    if (!m_named) return NameWith(bytes);
    return AppendBytes(bytes);
}

// Closes the table once its storage holds it; the errno of the first
// failure, else 0. Some storage takes a write into its cache and fails it
// only later (a nearly full or thin-provisioned disk, NFS, a quota): only
// fsync and close tell. The lock goes with the descriptor. A table that
// never took the name is given up, and the earlier one is left as it was.
int SimCsvFile::Finish() {
    if (!m_named) {
        Discard(m_temporary);
        CloseOld();
        return 0;
    }
    int error = 0;
    while (::fsync(m_fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    // Linux releases the descriptor even when close is interrupted.
    if (::close(m_fd) != 0 && errno != EINTR && error == 0) error = errno;
    m_fd = -1;
    return error;
}

bool SimCsvFile::AppendBytes(std::string_view bytes) {
    if (WriteBounded(m_fd, bytes) == WriteEnd::kWritten) {
        m_size += static_cast<off_t>(bytes.size());
        return true;
    }
    const int error = errno;
    ::ftruncate(m_fd, m_size);
    errno = error;
    return false;
}

// The first match's rows, and the table with them under the CSV's name:
// renamed over the earlier table, or written in its place. False, with
// the earlier table as it was (in place: emptied), when that fails.
bool SimCsvFile::NameWith(std::string_view rows) {
    if (m_inPlace) {
        std::string first = m_header;
        first += rows;
        m_size = 0;
        if (::ftruncate(m_fd, 0) != 0) return false;
        if (!AppendBytes(first)) return false;
        m_named = true;
        return true;
    }
    if (!AppendBytes(rows)) return false;
    if (m_temporary.empty() && !LinkAside(m_temporary, m_name)) {
        const int error = errno;
        Discard(m_temporary);
        if (!OnlyInPlace(error)) {
            errno = error;
            return false;
        }
        // No room for a second name: the earlier table's own file.
        m_fd = m_oldFd;
        m_oldFd = -1;
        m_inPlace = true;
        return NameWith(rows);
    }
    if (::rename(m_temporary.c_str(), m_name.c_str()) != 0) {
        const int error = errno;
        Discard(m_temporary);
        errno = error;
        return false;
    }
    m_temporary.clear();
    m_named = true;
    CloseOld();
    return true;
}

void SimCsvFile::CloseOld() {
    if (m_oldFd >= 0) ::close(m_oldFd);
    m_oldFd = -1;
}

// The run's start, or nothing when the name no longer leads to the file
// that was opened, or another run made it meanwhile.
std::optional<SimCsvFile::Start> SimCsvFile::TryBegin(const std::string& path, std::string_view header) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    m_size = 0;
    m_named = m_inPlace = false;
    // The name the table is to have: path, or the end of the links it
    // leads through.
    std::string name;
    bool missing = false;
    // An earlier table is opened for writing although the run never
    // writes it, so that a file the user may not write stays as it is.
    Descriptor old(OpenExisting(path, kFlags, name, missing));
    // A pipe without a reader, a socket or a device without its driver
    // refuses the open itself.
    if (old.fd < 0 && !missing && errno == ENXIO) return NotAFile();
    if (old.fd < 0 && !missing) return Failed(errno, name);
    struct stat st {};
    if (old.fd >= 0) {
        if (::fstat(old.fd, &st) != 0) return Failed(errno, name);
        if (!S_ISREG(st.st_mode)) return NotAFile();
        // Held until the new table has the name: a run that opened the
        // old one meanwhile is refused, and one that opens the name
        // afterwards finds the new one locked.
        if (::flock(old.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Start::kBusy;
        // The name may have been removed or replaced while this run
        // waited for the file (the run that made it stopped and removed
        // it): a table written into it would be lost.
        struct stat named {};
        if (::stat(name.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
            return std::nullopt;
    }
    // The named file, when the file system cannot make an unnamed one.
    std::string temporary;
    m_fd = MakeAside(name, kFlags, temporary);
    if (m_fd < 0) {
        const int error = errno;
        if (old.fd >= 0 && OnlyInPlace(error)) return ReplaceInPlace(old, header);
        return Failed(error, name);
    }
    m_header = std::string(header);
    // The new table keeps the old one's permissions; locked before it has
    // a name, so that no other run can take it.
    if (old.fd >= 0) ::fchmod(m_fd, st.st_mode & 07777);
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (!AppendBytes(header)) {
        const int error = errno;
        Discard(temporary);
        if (old.fd >= 0 && OnlyInPlace(error)) return ReplaceInPlace(old, header);
        return Failed(error, name);
    }
    // A stop that came while the file was opened and locked (a few calls,
    // longer on slow storage): the user's old table is replaced, and a
    // new one named, only for a run that goes on. Held off from the look
    // to the naming, so that a stop lands either before the table is
    // touched or after it is begun.
    ScopedStopSignalsBlocked blocked;
    if (StopSignal()) {
        Discard(temporary);
        return Start::kStopped;
    }
    if (old.fd >= 0) {
        // Named with the first match; the earlier table stays locked by
        // this run until then.
        m_oldFd = old.fd;
        old.fd = -1;
        m_temporary = temporary;
        m_name = name;
        return Start::kStarted;
    }
    const bool named = temporary.empty() ? LinkUnnamed(name) : MoveToFreeName(temporary, name);
    m_named = named;
    if (named) return Start::kStarted;
    const int error = errno;
    Discard(temporary);
    // Made by another run meanwhile: that one is opened instead.
    if (error == EEXIST) return std::nullopt;
    return Failed(error, name);
}

// The old table's own file, locked, to be emptied and given the header
// with the first match.
SimCsvFile::Start SimCsvFile::ReplaceInPlace(Descriptor& old, std::string_view header) {
    if (StopSignal()) return Start::kStopped;
    m_fd = old.fd;
    old.fd = -1;
    m_size = 0;
    m_header = std::string(header);
    m_inPlace = true;
    return Start::kStarted;
}

// A new file in the folder of name: unnamed where the file system can
// make one, else under a temporary name beside it (in temporary), which
// the next run removes when this one is killed. -1 when none can be made.
int SimCsvFile::MakeAside(const std::string& name, int flags, std::string& temporary) {
    temporary.clear();
    const int fd = ::open(FolderOf(name).c_str(), flags | O_TMPFILE, 0666);
    if (fd >= 0 || errno == ENOENT || errno == ENOTDIR) return fd;
    return MakeTemporary(name, flags, temporary);
}

// "<name>.tmp<pid>-<counter>", the name every temporary file of the
// program's has, so that a killed run's is found and removed.
std::string SimCsvFile::TemporaryName(const std::string& name) {
    return name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(m_temporaries++);
}

int SimCsvFile::MakeTemporary(const std::string& name, int flags, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(name);
        const int fd = ::open(temporary.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temporary.clear();
    return -1;
}

// The unnamed table under name, where nothing is.
bool SimCsvFile::LinkUnnamed(const std::string& name) const {
    char own[40];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", m_fd);
    return ::linkat(AT_FDCWD, own, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The unnamed table under a temporary name beside name, for a rename
// over the old table: a link cannot replace a name.
bool SimCsvFile::LinkAside(std::string& temporary, const std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(name);
        if (LinkUnnamed(temporary)) return true;
        if (errno != EEXIST) break;
    }
    temporary.clear();
    return false;
}

// Gives up the table made aside.
void SimCsvFile::Discard(const std::string& temporary) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    Close();
}

SimCsvFile::Start SimCsvFile::NotAFile() {
    m_reason = "it is not a regular file";
    return Start::kCannotCreate;
}

// The system's reason; for a name that cannot be made, whether its
// folder is missing or refuses it (as /proc does).
SimCsvFile::Start SimCsvFile::Failed(int error, const std::string& name) {
    if (m_fd >= 0) Close();
    m_reason = std::strerror(error);
    if (error == ENOENT && !name.empty()) {
        const std::string folder = FolderOf(name);
        struct stat st {};
        m_reason = ::stat(folder.c_str(), &st) != 0 ? "the folder " + folder + " does not exist"
                                                    : m_reason + ": " + folder + " takes no new files";
    }
    return Start::kCannotCreate;
}

void SimCsvFile::Close() {
    ::close(m_fd);
    m_fd = -1;
}

const char* Plural(int n, const char* one, const char* more) {
    return n == 1 ? one : more;
}

// A descriptor the results or the messages can be written to: not closed (the
// program's start holds a closed one read-only, see main) and not opened for
// reading only.
bool IsWritable(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The standard stream that the CSV's path leads to, if any: the table and the
// results or messages would be mixed in one file.
const char* StandardStreamAt(const std::string& path) {
    struct stat csv {};
    if (::stat(path.c_str(), &csv) != 0) return nullptr;
    for (const auto& [fd, name] :
         {std::pair{STDOUT_FILENO, "standard output"}, {StandardErrorDescriptor(), "standard error"}}) {
        struct stat stream {};
        if (IsWritable(fd) && ::fstat(fd, &stream) == 0 && stream.st_dev == csv.st_dev &&
            stream.st_ino == csv.st_ino)
            return name;
    }
    return nullptr;
}

SimClosing CloseSimRun(const SimRunEnd& end) {
    SimClosing closing;
    const auto stoppedBy = [&] { return std::string("interrupted by ") + StopSignalName(end.signal); };
    if (end.storageError != 0) {
        // Not a stop signal's status: that would say the table holds every
        // match the run completed.
        const std::string interrupted = end.signal ? stoppedBy() + ", and " : "";
        closing.line =
            "stopped: " + interrupted + "the CSV could not be written to its storage; it may be incomplete";
        closing.namesStop = true;
        closing.status = kSimWriteFailed;
    } else if (end.writeFailed) {
        closing.line = end.named
                           ? "stopped: the CSV could not be written; it holds " +
                                 std::to_string(end.written) + " " + Plural(end.written, "match", "matches")
                           : std::string("stopped: the CSV could not be written; it was left as it was");
        closing.status = kSimWriteFailed;
    } else if (end.signal) {
        // An earlier table is replaced only by one with a match in it.
        closing.line =
            stoppedBy() + (end.named ? ": the CSV holds " + std::to_string(end.written) +
                                           Plural(end.written, " match", " matches")
                                     : std::string(": no match was played; the CSV was left as it was"));
        closing.namesStop = true;
        closing.status = 128 + end.signal;
    } else {
        if (end.stalled > 0 || end.messages > 0) {
            closing.line = "completed with problems: " + std::to_string(end.stalled) + " " +
                           Plural(end.stalled, "match", "matches") + " dropped as stalled, " +
                           std::to_string(end.messages) + " " + Plural(end.messages, "message", "messages") +
                           " on standard error";
            closing.status = kSimProblems;
        }
        // The rows say fixed whatever ran: the status is what a reader of
        // the table cannot miss. Problems keep their 4, which sends the
        // reader to standard error, and the line names the fixes beside them.
        if (!end.unappliedFixes.empty() && end.written > 0) {
            const int plans = static_cast<int>(end.unappliedFixes.size());
            std::string names;
            for (const std::string& name : end.unappliedFixes) names += (names.empty() ? "" : ", ") + name;
            closing.line += (closing.line.empty() ? "completed, but " : "; ") +
                            std::string(Plural(plans, "the fixes for plan ", "the fixes for plans ")) +
                            names + " did not apply: " + Plural(plans, "it", "they") +
                            " ran as shipped in the rows that say fixed";
            if (closing.status == kSimComplete) closing.status = kSimFixNotApplied;
        }
    }
    return closing;
}

void NoteMatchesInTable(int matches) {
    g_MatchesInTable = matches;
}

namespace {

// A line built in place, cut at its end when it would not fit.
struct FixedLine {
    char text[256];
    size_t size = 0;
    void Add(const char* part) {
        while (*part && size + 1 < sizeof text) text[size++] = *part++;
    }
    void Add(int number) {
        char digits[16];
        int n = 0;
        unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
        do digits[n++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        while (n > 0 && size + 1 < sizeof text) text[size++] = digits[--n];
    }
};

// What the table holds as a backstop ends the run, after `separator`.
void AddTableAsItStands(FixedLine& line, const char* separator) {
    line.Add(separator);
    const int matches = g_MatchesInTable.load();
    if (matches < 0) {
        line.Add("no match was played; the CSV was left as it was");
    } else {
        line.Add("the CSV holds ");
        line.Add(matches);
        line.Add(matches == 1 ? " match" : " matches");
    }
}

}  // namespace

int CloseBatchFromBackstop(int signal) {
    // The same closing lines as a run stopped where this one stands.
    FixedLine closing;
    closing.Add("interrupted by ");
    closing.Add(StopSignalName(signal));
    AddTableAsItStands(closing, ": ");
    FixedLine out = closing;
    out.Add("\n");
    ResultLines& results = TheResultLines();
    int error = 0;
    if (results.Stuck() || results.Failed(error) ||
        WriteBounded(STDOUT_FILENO, std::string_view(out.text, out.size)) != WriteEnd::kWritten)
        results.CountNotWritten(1);
    FixedLine err = closing;
    if (const int lost = results.NotWritten(); lost > 0) {
        err.Add("; ");
        err.Add(lost);
        err.Add(lost == 1 ? " line of standard output was not written"
                          : " lines of standard output were not written");
    }
    err.Add("\n");
    WriteBounded(StandardErrorDescriptor(), std::string_view(err.text, err.size));
    return 128 + signal;
}

int CloseBatchForLoadPastTime(const char* file, const char* reason) {
    // The message names the file as a refused load's does; the closing line
    // is a stopped run's, with the table as it stands.
    FixedLine message;
    message.Add(file);
    message.Add(" is damaged: ");
    message.Add(reason);
    message.Add("\n");
    WriteBounded(StandardErrorDescriptor(), std::string_view(message.text, message.size));
    FixedLine closing;
    closing.Add("stopped: a file's load took too long");
    AddTableAsItStands(closing, "; ");
    closing.Add("\n");
    ResultLines& results = TheResultLines();
    int error = 0;
    if (!results.Stuck() && !results.Failed(error))
        WriteBounded(STDOUT_FILENO, std::string_view(closing.text, closing.size));
    WriteBounded(StandardErrorDescriptor(), std::string_view(closing.text, closing.size));
    return kSimProblems;
}

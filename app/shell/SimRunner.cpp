#include "app/shell/SimRunner.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_filesystem.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/FileSystem.h"
#include "app/core/GameClock.h"
#include "app/core/PathString.h"
#include "app/shell/GameSystems.h"
#include "app/shell/StopSignals.h"
#include "app/shell/StopWatchdog.h"
#include "base/CaseBlind.h"
#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/WholeFile.h"
#include "geometry/RandomStream.h"
#include "plantools/vocabulary.h"
#include "scene/FreeCamera.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

SimOptions g_SimOptions;

namespace {

// A decimal prefix; a word without digits gives 0, and a value too large for
// the type stops at its largest.
uint32_t ReadUnsignedPrefix(const char* word) {
    uint64_t value = 0;
    for (const char* p = word; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

int ReadIntPrefix(const char* word) {
    bool negative = *word == '-';
    if (*word == '-' || *word == '+') ++word;
    uint32_t magnitude = ReadUnsignedPrefix(word);
    if (negative) return magnitude > 2147483648u ? INT32_MIN : static_cast<int>(0u - magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}

// A seed is all digits and fits in 32 bits.
bool ReadSeed(const char* word, uint32_t& seed) {
    if (*word == '\0') return false;
    uint64_t value = 0;
    for (const char* p = word; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return false;
    }
    seed = static_cast<uint32_t>(value);
    return true;
}

bool EndsWithNoCase(std::string_view word, std::string_view tail) {
    return word.size() >= tail.size() && EqualsNoCase(word.substr(word.size() - tail.size()), tail);
}

std::string FormatLine(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatLine(format, args);
    va_end(args);
    return text;
}

// Whether standard output's reader went only once the run had been asked to
// stop: a pipe whose reader the same Ctrl+C ended (the rest of a pipeline).
bool g_ReaderEndedByStop = false;

void PrintResultText(std::string_view text) {
    ResultLines& lines = TheResultLines();
    int error = 0;
    const bool failedBefore = lines.Failed(error);
    lines.Print(text);
    // A stop noted by the time the write failed: it may have come during it.
    if (!failedBefore && lines.Failed(error)) g_ReaderEndedByStop = error == EPIPE && StopSignal() != 0;
}

// Standard output carries the results, in order: a line is never dropped.
[[gnu::format(printf, 1, 2)]] void PrintResult(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatLine(format, args);
    va_end(args);
    PrintResultText(text);
}

}  // namespace

int ParseSimArguments(int wordCount, char** words) {
    if (wordCount < 3) return wordCount < 0 ? 0 : wordCount;
    SimOptions options;
    options.home = words[0];
    options.away = words[1];
    options.countWord = words[2];
    options.count = ReadIntPrefix(words[2]);
    int taken = 3;
    for (; taken < wordCount && taken < 7; ++taken) {
        const char* word = words[taken];
        if (word[0] == '-') break;
        const std::string_view text(word);
        if (text == "shipped") {
            options.fixed = false;
        } else if (text == "fixed") {
            options.fixed = true;
        } else if (EndsWithNoCase(text, ".csv")) {
            options.output = word;
        } else if (text.size() >= 6 && text.substr(0, 6) == "arena=") {
            options.arena = word + 6;
        } else if (!ReadSeed(word, options.seed) && !options.unknownWord) {
            // Taken as anything else, a mistyped word would quietly change the run.
            options.unknownWord = word;
        }
    }
    // A fifth optional word is no switch either: it would be lost.
    if (taken < wordCount && words[taken][0] != '-' && !options.unknownWord)
        options.unknownWord = words[taken];
    options.filled = true;
    g_SimOptions = options;
    SetBatchMode(true);
    return taken;
}

SimTeam FindSimTeam(const TeamCatalog& catalog, const std::string& word) {
    const int count = catalog.Count();
    const char* p = word.c_str();
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p >= '0' && *p <= '9') {
        uint64_t value = 0;
        bool overflow = false;
        for (; *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            if (value > UINT32_MAX) {
                overflow = true;
                break;
            }
        }
        // Only "-0" passes as a negative number.
        if (!overflow && (!negative || value == 0) && value < static_cast<uint64_t>(count))
            return {static_cast<int16_t>(value), true};
    }
    for (int n = 0; n < count; ++n) {
        const TeamRecord* team = catalog.Get(n);
        if (!team) continue;
        std::string_view file(team->fileName);
        file = file.substr(0, file.find('.'));
        if (EqualsNoCase(file, word) || EqualsNoCase(team->teamName, word))
            return {static_cast<int16_t>(n), true};
    }
    return {};
}

void PrintSimUsage() {
    PrintResult(
        "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] "
        "[OUTPUT.csv]\n");
}

void PrintTeamList(const TeamCatalog& catalog) {
    PrintResult("Teams:\n");
    for (int n = 0; n < catalog.Count(); ++n) {
        const TeamRecord* team = catalog.Get(n);
        if (team) PrintResult("  %d  %s  %s\n", n, team->fileName, team->teamName);
    }
}

namespace {

// The last match's set-up was cut short by a stop.
bool g_MatchCalledOff = false;
// For the stop's backstop: -1 until the run's table has the CSV's name, then the
// matches the table holds. Changed only inside a file write in progress.
std::atomic<int> g_MatchesInTable{-1};

// The 30 Hz step as a float, widened: the summary's real time uses it too.
constexpr double kSimStepMs = 33.33333206176758;
constexpr int kMaxStepsPerPeriod = 54000;
constexpr int kEventPumpSteps = 600;
constexpr int kPasses = 4;
constexpr int kBetweenPeriodsState = 17;
constexpr double kStartClockMs = 3600000.0;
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

// The installation's enum header, when it can be read; its StatID names the
// statistics columns.
std::shared_ptr<const ortex::Vocabulary> ReadEnumHeader() {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, "ENUMIDS.H");
    const std::string resolved = ResolveBackslashPath(path.c_str());
    // Read with the bound the plan symbols' readers of the same file use, so
    // that a header they take names the columns here too. Whatever keeps the
    // StatID enumeration from the columns is said: a header that cannot be
    // read or parsed, one that parses to nothing, or one cut before it.
    // The header the plans' symbols parsed, not parsed again.
    ortex::SharedHeader header;
    const ReadStatus status = door::Load(resolved, kMaxInstallFileBytes, [&](const door::LoadedFile& file) {
        header = ortex::parse_header_once(file.Bytes());
    });
    const bool parsed = header.parsed;
    const auto vocabulary =
        header.vocabulary ? header.vocabulary : std::make_shared<const ortex::Vocabulary>();
    // A parse a stop cut short says nothing: the run ends before its table.
    if (vocabulary->find_enum("StatID") || StopRequested()) return vocabulary;
    ReportLocation where(resolved);
    if (status != ReadStatus::kOk) {
        g_AppContext.ReportMessage("The header %s: the statistics columns are named stat0 to stat48.",
                                   DescribeReadStatus(status, kMaxInstallFileBytes).c_str());
    } else if (!parsed) {
        g_AppContext.ReportMessage(
            "The header cannot be parsed: the statistics columns are named stat0 to stat48.");
    } else {
        g_AppContext.ReportMessage(
            "The header holds no %senumeration: the statistics columns are named stat0 to "
            "stat48.",
            vocabulary->enums.empty() ? "" : "StatID ");
    }
    return vocabulary;
}

std::string DefaultCsvPath() {
    const char* base = SDL_GetBasePath();
    return std::string(base ? base : "") + "sim_results.csv";
}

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
    ~SimCsvFile() {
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
    Start Begin(const std::string& path, std::string_view header) {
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

    // Why Begin could not make the table, as the system gave it.
    const std::string& Reason() const { return m_reason; }

    // The run's table has the CSV's name; until then the name leads to the
    // earlier table as it was.
    bool Named() const { return m_named; }

    // False when the bytes could not all be written; the file then holds
    // what it held before. The first match's rows give the table the name.
    bool Append(std::string_view bytes) {
        if (!m_named) return NameWith(bytes);
        return AppendBytes(bytes);
    }

    // Closes the table once its storage holds it; the errno of the first
    // failure, else 0. Some storage takes a write into its cache and fails it
    // only later (a nearly full or thin-provisioned disk, NFS, a quota): only
    // fsync and close tell. The lock goes with the descriptor. A table that
    // never took the name is given up, and the earlier one is left as it was.
    int Finish() {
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

private:
    bool AppendBytes(std::string_view bytes) {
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
    bool NameWith(std::string_view rows) {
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

    void CloseOld() {
        if (m_oldFd >= 0) ::close(m_oldFd);
        m_oldFd = -1;
    }

    // A descriptor closed with its holder.
    struct Descriptor {
        int fd = -1;
        Descriptor() = default;
        explicit Descriptor(int f) : fd(f) {}
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor() {
            if (fd >= 0) ::close(fd);
        }
    };

    // The run's start, or nothing when the name no longer leads to the file
    // that was opened, or another run made it meanwhile.
    std::optional<Start> TryBegin(const std::string& path, std::string_view header) {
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
    Start ReplaceInPlace(Descriptor& old, std::string_view header) {
        if (StopSignal()) return Start::kStopped;
        m_fd = old.fd;
        old.fd = -1;
        m_size = 0;
        m_header = std::string(header);
        m_inPlace = true;
        return Start::kStarted;
    }

    // Errors of a second file in the folder that the old file's own place
    // does not have.
    static bool OnlyInPlace(int error) {
        return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT ||
               error == ENAMETOOLONG;
    }

    // The file at path, following links to their end (name is then that end);
    // -1 with missing set when nothing is there. A link whose target does
    // not exist leads to the name the table is made under, so that a run
    // that ends without a table leaves nothing at the target.
    static int OpenExisting(const std::string& path, int flags, std::string& name, bool& missing) {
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

    static std::string FolderOf(const std::string& name) {
        const size_t slash = name.rfind('/');
        return slash == std::string::npos ? std::string(".")
               : slash == 0               ? std::string("/")
                                          : name.substr(0, slash);
    }

    // A new file in the folder of name: unnamed where the file system can
    // make one, else under a temporary name beside it (in temporary), which
    // the next run removes when this one is killed. -1 when none can be made.
    static int MakeAside(const std::string& name, int flags, std::string& temporary) {
        temporary.clear();
        const int fd = ::open(FolderOf(name).c_str(), flags | O_TMPFILE, 0666);
        if (fd >= 0 || errno == ENOENT || errno == ENOTDIR) return fd;
        return MakeTemporary(name, flags, temporary);
    }

    // "<name>.tmp<pid>-<counter>", the name every temporary file of the
    // program's has, so that a killed run's is found and removed.
    static std::string TemporaryName(const std::string& name) {
        static unsigned counter = 0;
        return name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    }

    static int MakeTemporary(const std::string& name, int flags, std::string& temporary) {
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
    bool LinkUnnamed(const std::string& name) const {
        char own[40];
        std::snprintf(own, sizeof own, "/proc/self/fd/%d", m_fd);
        return ::linkat(AT_FDCWD, own, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    // The unnamed table under a temporary name beside name, for a rename
    // over the old table: a link cannot replace a name.
    bool LinkAside(std::string& temporary, const std::string& name) const {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = TemporaryName(name);
            if (LinkUnnamed(temporary)) return true;
            if (errno != EEXIST) break;
        }
        temporary.clear();
        return false;
    }

    // The temporary file under name, where nothing is: EEXIST when another
    // run made it meanwhile.
    static bool MoveToFreeName(const std::string& temporary, const std::string& name) {
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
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

    // Gives up the table made aside.
    void Discard(const std::string& temporary) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        Close();
    }

    Start NotAFile() {
        m_reason = "it is not a regular file";
        return Start::kCannotCreate;
    }

    // The system's reason; for a name that cannot be made, whether its
    // folder is missing or refuses it (as /proc does).
    Start Failed(int error, const std::string& name) {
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

    void Close() {
        ::close(m_fd);
        m_fd = -1;
    }

    // As many links as the kernel follows in one path.
    static constexpr int kMaxLinks = 40;
    static constexpr int kMaxRounds = 8;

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
};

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

void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed) {
    Sceneman* scene = TheSceneman();
    const Match* game = TheMatch();
    if (!scene || !game) return;
    TheMatchPort().SyncTeamLineups(*scene);
    SimMatchResult result;
    result.fixed = FixedPlansEnabled();
    result.difficulty = game->GetDifficulty();
    result.periodMs = game->GetPeriodLength();
    result.home = {scene->GetHomeTeam(), game->GetHomeScore()};
    result.away = {scene->GetAwayTeam(), game->GetAwayScore()};
    WriteSimCsvRows(out, match, seed, result);
}

bool SimulateMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff) {
    Sceneman* scene = TheSceneman();
    Match* match = TheMatch();
    if (!scene || !match) return false;
    // Both teams and the arena load afresh and the match starts from its first period.
    scene->SetTeamsStale(true);
    scene->loadedArena = -1;
    match->ResetToFirstPeriod();
    for (int pass = 0; pass < kPasses; ++pass) {
        g_PreviousAppState = kBetweenPeriodsState;
        SetAppState(kAppStateStartMatch);
        OnAppStateChange();
        // A stop during the set-up may have cut the teams' or the arena's
        // loads short: such a match is not played.
        if (pass == 0 && StopSignal()) {
            g_MatchCalledOff = true;
            return false;
        }
        // After the set-up, so that loading draws nothing from the period's stream.
        SetRandomSeed(4u * seed + static_cast<uint32_t>(pass));
        long long steps = 0;
        while (g_AppContext.appState == kAppStateMatch) {
            if (++steps > kMaxStepsPerPeriod) return false;
            clockMs += kSimStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            UpdateGame();
            // A stop ends the run after the match under way, which the
            // stop's backstop waits for while it moves; or at once, for a
            // match whose rows would replace an earlier table.
            if (StopRequested()) {
                if (stopCallsOff && StopSignal()) {
                    g_MatchCalledOff = true;
                    return false;
                }
                NoteRunGoesOn();
            }
            // Keeps the system from taking the process for hung.
            if (steps % kEventPumpSteps == 0) SDL_PumpEvents();
        }
        totalTicks += steps;
        if (scene->AreTeamsStale()) return true;
    }
    return false;
}

int CloseBatchStoppedBeforeTable(int signal) {
    TakeRunEnd();
    // A run stopped before it begins its table leaves the file as it was.
    const std::string closing = std::string("interrupted by ") + StopSignalName(signal) +
                                ": no match was played; the CSV was left as it was";
    PrintResult("%s\n", closing.c_str());
    CloseStoppedRun(signal, closing, true);
    return 128 + signal;
}

int RunBatchSimulation() {
    TheResultLines() = ResultLines();
    g_ReaderEndedByStop = false;
    g_MatchesInTable = -1;
    // Loads cut short by a stop must not be judged: the teams a set-up never
    // finished reading are not unknown teams.
    if (const int signal = StopSignal()) return CloseBatchStoppedBeforeTable(signal);
    const SimOptions& options = g_SimOptions;
    Sceneman* scene = TheSceneman();
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    SimTeam home, away, arena;
    if (catalog) {
        home = FindSimTeam(*catalog, options.home);
        away = FindSimTeam(*catalog, options.away);
        arena = options.arena.empty() ? home : FindSimTeam(*catalog, options.arena);
    }
    // Each fault of the command line is named on standard error.
    int faults = 0;
    auto complain = [&faults](const char* format, const std::string& word) {
        std::string line = FormatText(format, word.c_str());
        if (line.ends_with('\n')) line.pop_back();
        LogLine(line);
        ++faults;
    };
    if (options.unknownWord)
        complain(
            "error: -sim: \"%s\" is not a seed, shipped, fixed, arena=TEAM or a file name ending in .csv\n",
            *options.unknownWord);
    if (options.strayWord)
        complain(options.strayWord->starts_with("-")
                     ? "error: -sim: \"%s\" is not a switch the batch takes (-b, -f, -m, -s, -w)\n"
                     : "error: -sim: \"%s\" stands outside the batch's words, which follow -sim before any "
                       "switch\n",
                 *options.strayWord);
    if (!home.found) complain("error: -sim: unknown team \"%s\"\n", options.home);
    if (!away.found) complain("error: -sim: unknown team \"%s\"\n", options.away);
    if (!options.arena.empty() && !arena.found) complain("error: -sim: unknown team \"%s\"\n", options.arena);
    if (options.count <= 0) {
        const char* digits = options.countWord.c_str() + (options.countWord.starts_with("-") ? 1 : 0);
        complain(*digits >= '0' && *digits <= '9' ? "error: -sim: COUNT \"%s\" is below 1\n"
                                                  : "error: -sim: COUNT \"%s\" is not a number\n",
                 options.countWord);
    }
    const std::string path = options.output.empty() ? DefaultCsvPath() : options.output;
    if (const char* stream = StandardStreamAt(path)) {
        const std::string format =
            std::string("error: -sim: the CSV \"%s\" is the same file as ") + stream + "\n";
        complain(format.c_str(), path);
    }
    if (faults > 0) {
        PrintSimUsage();
        if (catalog) PrintTeamList(*catalog);
        // Standard output ends with why, as for every status but 0.
        const std::string closing =
            FormatText("stopped: %d %s in the command line, named on standard error; no match was played\n",
                       faults, Plural(faults, "usage error", "usage errors"));
        PrintResult("%s", closing.c_str());
        CloseStoppedRun(StopSignal(), closing, false);
        return kSimUsage;
    }

    // Results that could not be printed would be lost: the run stops before
    // it plays or touches the table.
    if (!IsWritable(STDOUT_FILENO)) {
        const char* message = "Standard output is closed or cannot be written; no match was played.";
        // A stop already asked for is named on the same line: one write.
        if (const int signal = StopSignal())
            CloseStoppedRun(signal, std::string("error: ") + message, false);
        else
            g_AppContext.ShowMessage(message);
        return kSimWriteFailed;
    }

    const auto vocabulary = ReadEnumHeader();
    std::ostringstream csv;
    csv.imbue(std::locale::classic());
    WriteSimCsvHeader(csv, vocabulary->find_enum("StatID"));
    if (const int signal = StopSignal()) return CloseBatchStoppedBeforeTable(signal);
    // A table that cannot be made stops the run before it plays.
    SimCsvFile file;
    SimCsvFile::Start began;
    {
        // The backstop waits for the table's start, and then knows it began.
        const FileWriteInProgress writing;
        began = file.Begin(path, csv.str());
        if (began == SimCsvFile::Start::kStarted && file.Named()) g_MatchesInTable = 0;
    }
    switch (began) {
        case SimCsvFile::Start::kStarted:
            break;
        case SimCsvFile::Start::kStopped:
            return CloseBatchStoppedBeforeTable(StopSignal());
        case SimCsvFile::Start::kBusy:
            g_AppContext.ShowMessage(("The CSV file " + path + " is being written by another run.").c_str());
            PrintResult("stopped: another run is writing the CSV; no match was played\n");
            return kSimWriteFailed;
        case SimCsvFile::Start::kCannotCreate:
            g_AppContext.ShowMessage(
                ("The CSV file " + path + " cannot be created (" + file.Reason() + ").").c_str());
            PrintResult("stopped: the CSV could not be created; no match was played\n");
            return kSimWriteFailed;
    }

    SetAutopilot(true);
    SetFixedPlans(options.fixed);
    double clockMs = kStartClockMs;
    g_FixedClockEnabled = true;
    g_FixedClockMs = WrapClockMs(clockMs);
    const auto start = std::chrono::steady_clock::now();
    long long ticks = 0;
    int written = 0;
    int stalled = 0;
    bool writeFailed = false;
    int outputError = 0;
    for (int i = 0;
         i < options.count && !StopSignal() && !writeFailed && !TheResultLines().Failed(outputError); ++i) {
        const uint32_t seed = options.seed + static_cast<uint32_t>(i);
        g_TournamentMode = 0;
        g_SelectedHomeTeam = home.index;
        g_SelectedAwayTeam = away.index;
        g_SelectedArena = arena.index;
        // A stop before the first match is in the table leaves an earlier
        // table as it was.
        if (!SimulateMatch(seed, clockMs, ticks, !file.Named())) {
            if (g_MatchCalledOff) break;
            ++stalled;
            PrintResult("match %d (seed %u) stalled and was dropped\n", i, seed);
            continue;
        }
        csv.str(std::string());
        WriteSimCsvRows(csv, i, seed);
        bool appended;
        {
            const FileWriteInProgress writing;
            appended = file.Append(csv.str());
            if (appended) g_MatchesInTable = written + 1;
        }
        if (!appended) {
            // The file keeps the matches before this one; the run cannot add to it.
            g_AppContext.ShowMessage(("The CSV file " + path + " could not be written.").c_str());
            writeFailed = true;
            break;
        }
        ++written;
        const TeamRecord* homeTeam = scene->GetHomeTeam();
        const TeamRecord* awayTeam = scene->GetAwayTeam();
        PrintResult("match %d: %s %d, %s %d\n", i, homeTeam ? homeTeam->teamName : "",
                    TheMatch()->GetHomeScore(), awayTeam ? awayTeam->teamName : "",
                    TheMatch()->GetAwayScore());
    }
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const double seconds = static_cast<double>(nanoseconds) / 1e9;
    // Once, at the end: a write taken by a cache can still fail on its way
    // to the storage, whatever ended the run.
    const int storageError = file.Finish();
    std::string summary =
        FormatText("%d of %d matches, %lld ticks in %.1f s: %.0f ticks a second, %.0fx real time\n%s\n",
                   written, options.count, ticks, seconds, static_cast<double>(ticks) / seconds,
                   static_cast<double>(ticks) * kSimStepMs / (seconds * 1000.0), path.c_str());
    const int messages = BatchMessageCount() - (writeFailed ? 1 : 0);
    const int signal = StopSignal();
    int status = kSimComplete;
    std::string closing;
    bool namesStop = false;
    if (storageError != 0) {
        g_AppContext.ShowMessage(("The CSV file " + path + " could not be written to its storage (" +
                                  std::strerror(storageError) + "); the table may be incomplete.")
                                     .c_str());
        // Not a stop signal's status: that would say the table holds every
        // match the run completed.
        const std::string interrupted =
            signal ? std::string("interrupted by ") + StopSignalName(signal) + ", and " : "";
        closing =
            "stopped: " + interrupted + "the CSV could not be written to its storage; it may be incomplete";
        namesStop = true;
        status = kSimWriteFailed;
    } else if (writeFailed) {
        closing = file.Named() ? FormatText("stopped: the CSV could not be written; it holds %d %s", written,
                                            Plural(written, "match", "matches"))
                               : std::string("stopped: the CSV could not be written; it was left as it was");
        status = kSimWriteFailed;
    } else if (signal) {
        // An earlier table is replaced only by one with a match in it.
        closing = std::string("interrupted by ") + StopSignalName(signal) +
                  (file.Named()
                       ? ": the CSV holds " + std::to_string(written) + Plural(written, " match", " matches")
                       : std::string(": no match was played; the CSV was left as it was"));
        namesStop = true;
        status = 128 + signal;
    } else if (stalled > 0 || messages > 0) {
        closing = FormatText("completed with problems: %d %s dropped as stalled, %d %s on standard error",
                             stalled, Plural(stalled, "match", "matches"), messages,
                             Plural(messages, "message", "messages"));
        status = kSimProblems;
    }
    // The summary and the closing line in one write: a slow or stuck stream
    // holds a stopped run's end once, not for each.
    if (!closing.empty()) summary += closing + '\n';
    TakeRunEnd();
    PrintResultText(summary);
    // A reader the stop itself ended is no failure to report: the closing
    // line counts the lines it did not take.
    if (TheResultLines().Failed(outputError) && !g_ReaderEndedByStop) {
        const std::string reason = outputError ? std::string(" (") + std::strerror(outputError) + ")" : "";
        g_AppContext.ShowMessage(
            ("The results could not be written to standard output" + reason + "; the CSV file " + path +
             (file.Named() ? " holds " + std::to_string(written) + Plural(written, " match.", " matches.")
                           : std::string(" was left as it was.")))
                .c_str());
        // A run that was asked to stop ends with the stop's status whatever
        // failed after it (a closed terminal's SIGHUP comes before its EIO).
        if (status < 128) status = kSimWriteFailed;
    }
    // Standard output may be stuck or gone: standard error ends with how the
    // run ended and what standard output's reader missed.
    CloseStoppedRun(signal, closing, namesStop);
    return status;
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

}  // namespace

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
    const int matches = g_MatchesInTable.load();
    if (matches < 0) {
        closing.Add("; no match was played; the CSV was left as it was");
    } else {
        closing.Add("; the CSV holds ");
        closing.Add(matches);
        closing.Add(matches == 1 ? " match" : " matches");
    }
    closing.Add("\n");
    ResultLines& results = TheResultLines();
    int error = 0;
    if (!results.Stuck() && !results.Failed(error))
        WriteBounded(STDOUT_FILENO, std::string_view(closing.text, closing.size));
    WriteBounded(StandardErrorDescriptor(), std::string_view(closing.text, closing.size));
    return kSimProblems;
}

int CloseBatchFromBackstop(int signal) {
    // The same closing lines as a run stopped where this one stands.
    FixedLine closing;
    closing.Add("interrupted by ");
    closing.Add(StopSignalName(signal));
    const int matches = g_MatchesInTable.load();
    if (matches < 0) {
        closing.Add(": no match was played; the CSV was left as it was");
    } else {
        closing.Add(": the CSV holds ");
        closing.Add(matches);
        closing.Add(matches == 1 ? " match" : " matches");
    }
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

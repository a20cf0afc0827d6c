#pragma once
// The one door to the installation: every read of an installation or pack
// file, and every lookup of a name in it, goes through here, and nothing else
// opens one (scripts/check_file_door.py fails the build's tests otherwise).
//
// - A name is made normal (backslashes to slashes, "./", "//" and "a/.."
//   collapsed) and found case-blind against an index of its folder, listed
//   once a run and listed again only when the folder changes (its own stamp,
//   or a write of this program, told by Wrote). A name costs a lookup, never a
//   listing. The rule: the exact name first, else the first case-blind match
//   in byte order, with a warning when names differ only in case.
// - A file is known by its device and inode, and by its size and change
//   times: its bytes are read once a run however it is named, and read again
//   only once it has changed (a file the program rewrites is read fresh).
// - The bytes are reachable only inside a load: Load hands them to the
//   loader's parse with the load's budget open for their size, so no loader
//   parses without one. LoadShared keeps a loader's parsed result by the
//   file's identity and the loader's kind, so that a file named by many
//   objects is parsed once and shared.
// - Counts() gives the reads and folder listings made, for tests; setting
//   YRRA_DOOR_COUNTS in the environment makes the program print them at exit.
// - WatchThisThread marks a thread that must load nothing from then on (the
//   window's main thread once its first picture is up); loads made on it are
//   counted and the first few named, so that a test can hold it to none.
//
// API (stable):
//   ReadStatus Load(name, maxBytes, parse(const LoadedFile&), keep = Keep::kBytes)
//   std::shared_ptr<const T> LoadShared<T>(name, maxBytes, kind, parse -> shared_ptr<const T>, &status)
//   ReadStatus LoadEntry(pack, entry, produce bytes, parse)   a pack's entry, by its name in the pack
//   std::string Resolve(name)      the path to open, for writers and messages
//   PathKind Lookup(name, size)    missing, file, folder, a broken link ...
//   std::vector<std::string> ListFolder(folder)   the names in a folder, from the index
//   ReadStatus OpenStream(name, maxBytes, fd, size, resolved)  for a decode that streams (music)
//   void Wrote(path)               a writer of this program changed path
//   void WatchThisThread()         count the loads made on the calling thread
//   DoorCounts Counts()
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/LoadBudget.h"
#include "base/WholeFile.h"

namespace door {

// What a file is, whatever its name: its device and inode, or for an entry
// of a pack the pack's identity and the entry's name in it.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string entry;
    bool operator==(const FileId&) const = default;
};

// A file during its load. Valid only inside the parse it is handed to.
class LoadedFile {
public:
    std::string_view Bytes() const { return *m_bytes; }
    // The path it was found at (normal form, case resolved), for messages.
    const std::string& Path() const { return m_path; }
    const FileId& Id() const { return m_id; }
    // The budget the door opened for these bytes.
    ScopedLoadBudget& Budget() const { return m_budget; }
    // For a reader that keeps reading after its parse (a stream of lines held
    // by its owner): the door's bytes, kept alive; never a copy.
    std::shared_ptr<const std::string> Share() const { return m_bytes; }
    // The file's size and change times as read: equal stamps, equal bytes.
    // 0 for a file changed as it was read, whose bytes are not kept.
    uint64_t Stamp() const { return m_stamp; }

    LoadedFile(std::shared_ptr<const std::string> bytes, std::string path, FileId id, uint64_t stamp,
               ScopedLoadBudget& budget)
        : m_bytes(std::move(bytes)),
          m_path(std::move(path)),
          m_id(std::move(id)),
          m_stamp(stamp),
          m_budget(budget) {}
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

private:
    std::shared_ptr<const std::string> m_bytes;
    std::string m_path;
    FileId m_id;
    uint64_t m_stamp;
    ScopedLoadBudget& m_budget;
};

using Parse = std::function<void(const LoadedFile&)>;

// The bytes as the binary loaders take them.
inline std::span<const uint8_t> AsBytes(std::string_view bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Whether the door keeps a file's bytes for the next load of it. A file whose
// loader keeps all of it for the run itself (the data pack) is not kept twice.
enum class Keep { kBytes, kNot };

// Finds name, reads its bytes (or takes them from this run's earlier read of
// the same unchanged file) and calls parse with them under a budget made from
// their size. parse is not called unless the result is kOk. parse parses: the
// loads of the files its file names come after it, under their own budgets.
ReadStatus Load(std::string_view name, uint64_t maxBytes, const Parse& parse, Keep keep = Keep::kBytes);

// As Load, for a pack's entry: produce gives the entry's bytes (empty when it
// has none), called only when this run has not read the entry of this pack yet.
ReadStatus LoadEntry(const FileId& pack, std::string_view entry, const std::function<std::string()>& produce,
                     const Parse& parse);

// The identity of the file name stands for, and its stamp (its size and change
// times: equal stamps, equal bytes); false when there is no such file.
bool Identify(std::string_view name, FileId& id, uint64_t* stamp = nullptr);

namespace detail {
std::shared_ptr<const void> FindParsed(const FileId& id, uint64_t stamp, std::string_view kind);
void KeepParsed(const FileId& id, uint64_t stamp, std::string_view kind, std::shared_ptr<const void> result);
}  // namespace detail

// A loader's parsed result of a file, made once a run per file and kind:
// parse(const LoadedFile&) returns it, or null when the file is refused (a
// refusal is not kept, so each asker hears it; the bytes are not read again).
template <typename T, typename Fn>
std::shared_ptr<const T> LoadShared(std::string_view name, uint64_t maxBytes, std::string_view kind,
                                    Fn&& parse, ReadStatus* status = nullptr) {
    std::shared_ptr<const T> result;
    const ReadStatus read = Load(name, maxBytes, [&](const LoadedFile& file) {
        const uint64_t stamp = file.Stamp();
        if (auto kept = detail::FindParsed(file.Id(), stamp, kind)) {
            result = std::static_pointer_cast<const T>(kept);
            return;
        }
        result = parse(file);
        if (result) detail::KeepParsed(file.Id(), stamp, kind, result);
    });
    if (status) *status = read;
    return result;
}

// The path to open for name: normal form, each component that does not exist
// as spelt matched case-blind; what matches nothing keeps the case given.
std::string Resolve(std::string_view name);
// The normal form of a path, without looking at the disk.
std::string NormalPath(std::string_view name);

// What a name stands for, symbolic links followed; size, when given,
// receives a file's size.
enum class PathKind {
    kMissing,
    kFile,
    kFolder,
    kOther,       // a device, pipe or socket
    kLinkLoop,    // reached through a loop of symbolic links
    kBrokenLink,  // a symbolic link to nothing
};
PathKind Lookup(std::string_view name, uint64_t* size = nullptr);

// The names in a folder (found case-blind), in byte order, without "." and
// "..": from the index, listed once a run.
std::vector<std::string> ListFolder(std::string_view folder);

// For a decode that reads its file as it plays: an open descriptor of the
// regular file name stands for, of at most maxBytes. The caller closes fd.
ReadStatus OpenStream(std::string_view name, uint64_t maxBytes, int& fd, uint64_t& size,
                      std::string* resolved = nullptr);

// A writer of this program created, replaced or removed path: its folder's
// index and the bytes kept of it are forgotten.
void Wrote(std::string_view path);

struct DoorCounts {
    uint64_t reads = 0;         // files whose bytes were read from the disk
    uint64_t bytesRead = 0;     // their bytes
    uint64_t listings = 0;      // folders listed
    uint64_t streams = 0;       // files opened for a streamed decode
    uint64_t loads = 0;         // loads asked for, read or not
    uint64_t watchedLoads = 0;  // of the loads, those asked for on the watched thread
};
DoorCounts Counts();
// From now on, each load asked for on the calling thread is counted in
// watchedLoads, and the first few files are named by WatchedLoadNames. A
// stream is not: a picture's read is bounded by its decode's deadline, and
// music is read on a thread of its own.
void WatchThisThread();
// The names the first loads counted in watchedLoads asked for, each once, in
// their order.
std::vector<std::string> WatchedLoadNames();
// Forgets every index, byte and result kept (and the counts): for tests.
void Reset();

// Receives the warning about names that differ only in case; the default
// writes to stderr. Returns the sink it replaces; null restores the default.
using WarningSink = void (*)(const char* message);
WarningSink SetWarningSink(WarningSink sink);

}  // namespace door

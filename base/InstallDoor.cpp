#include "base/InstallDoor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "base/CaseBlind.h"
#include "base/WarningTally.h"

namespace door {
namespace {

// The bytes kept for a second naming of a file. Past this the oldest kept are
// let go (read again if named again), so that an installation of many large
// files does not hold them all.
constexpr uint64_t kKeptBytes = uint64_t(512) << 20;
// A folder of more names than this is not an installation's: its index keeps
// the first ones, in the order the system lists them.
constexpr size_t kMaxFolderNames = 1'000'000;
// A file changed this recently may change again within the same tick of the
// file system's clock, its size and times unchanged: its bytes are not kept.
constexpr uint64_t kRacyNs = 50'000'000;
// The spellings a warning about names that differ only in case names.
constexpr size_t kSpellingsNamed = 8;
// The distinct names of loads on the watched thread that are named.
constexpr size_t kWatchedNamed = 64;

uint64_t Mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t StampOf(const struct stat& st) {
    uint64_t stamp = Mix(0, uint64_t(st.st_size));
    stamp = Mix(stamp, uint64_t(st.st_mtim.tv_sec) * 1'000'000'000ull + uint64_t(st.st_mtim.tv_nsec));
    return Mix(stamp, uint64_t(st.st_ctim.tv_sec) * 1'000'000'000ull + uint64_t(st.st_ctim.tv_nsec));
}

using Key = std::tuple<uint64_t, uint64_t, std::string>;
Key KeyOf(const FileId& id) {
    return {id.device, id.inode, id.entry};
}

struct Folder {
    uint64_t stamp = 0;  // the folder's own change times when listed
    // Folded name -> the names that fold to it, in byte order. Ordered: the
    // names are the installation's, and no spelling of them makes a look-up
    // slow.
    std::map<std::string, std::vector<std::string>, std::less<>> byFolded;
    std::vector<std::string> names;  // in byte order
};

struct KeptBytes {
    uint64_t stamp = 0;  // 0: not to be trusted again (changed as it was read)
    std::shared_ptr<const std::string> bytes;
    std::list<Key>::iterator age;
};

struct KeptResult {
    uint64_t stamp = 0;
    std::shared_ptr<const void> result;
};

struct State {
    std::mutex lock;
    // By the folder's device and inode: a folder reached through links, or
    // spelt many ways, is one folder, listed once.
    std::map<std::pair<uint64_t, uint64_t>, Folder> folders;
    std::map<Key, KeptBytes> bytes;
    std::list<Key> ages;  // oldest first
    uint64_t keptBytes = 0;
    std::map<std::pair<Key, std::string>, KeptResult, std::less<>> results;
    DoorCounts counts;
    std::vector<std::string> watchedNames;
    std::atomic<pid_t> watched{0};  // the watched thread's id, 0 for none
    std::atomic<WarningSink> sink{nullptr};
};

State& TheState() {
    // Never destroyed: loads on other threads may run while the process ends.
    static State* state = new State;
    return *state;
}

void Warn(const std::string& message) {
    if (WarningSink sink = TheState().sink.load()) {
        sink(message.c_str());
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

bool StatPath(const std::string& path, struct stat& st) {
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

std::pair<uint64_t, uint64_t> FolderKey(const struct stat& st) {
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// The index of folder ("" for the working folder, else ending in '/'),
// listed when there is none or the folder changed since. Called locked.
const Folder* IndexOf(State& state, const std::string& folder) {
    struct stat st {};
    if (!StatPath(folder, st) || !S_ISDIR(st.st_mode)) return nullptr;
    const uint64_t stamp = StampOf(st);
    auto found = state.folders.find(FolderKey(st));
    if (found != state.folders.end() && found->second.stamp == stamp) return &found->second;

    Folder index;
    index.stamp = stamp;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return nullptr;
    ++state.counts.listings;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (index.names.size() >= kMaxFolderNames) break;
        index.names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(index.names.begin(), index.names.end());
    for (const std::string& name : index.names) {
        std::string folded = name;
        for (char& c : folded) c = char(FoldAscii(static_cast<unsigned char>(c)));
        index.byFolded[folded].push_back(name);
    }
    Folder& kept = state.folders[FolderKey(st)];
    kept = std::move(index);
    return &kept;
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = char(FoldAscii(static_cast<unsigned char>(c)));
    return folded;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::shared_ptr<const std::string> TakeKept(State& state, const Key& key, uint64_t stamp) {
    auto found = state.bytes.find(key);
    if (found == state.bytes.end()) return nullptr;
    if (stamp != 0 && found->second.stamp == stamp) {
        state.ages.splice(state.ages.end(), state.ages, found->second.age);
        return found->second.bytes;
    }
    state.keptBytes -= found->second.bytes->size();
    state.ages.erase(found->second.age);
    state.bytes.erase(found);
    return nullptr;
}

void KeepBytes(State& state, const Key& key, uint64_t stamp,
               const std::shared_ptr<const std::string>& bytes) {
    if (auto old = state.bytes.find(key); old != state.bytes.end()) {
        state.keptBytes -= old->second.bytes->size();
        state.ages.erase(old->second.age);
        state.bytes.erase(old);
    }
    while (!state.ages.empty() && state.keptBytes + bytes->size() > kKeptBytes) {
        auto oldest = state.bytes.find(state.ages.front());
        state.keptBytes -= oldest->second.bytes->size();
        state.bytes.erase(oldest);
        state.ages.pop_front();
    }
    state.ages.push_back(key);
    state.bytes[key] = KeptBytes{stamp, bytes, std::prev(state.ages.end())};
    state.keptBytes += bytes->size();
}

// Counts a load asked for on the watched thread. Called unlocked.
void NoteWatched(State& state, std::string_view name) {
    const pid_t watched = state.watched.load(std::memory_order_relaxed);
    if (watched == 0 || watched != ::gettid()) return;
    const std::lock_guard<std::mutex> hold(state.lock);
    ++state.counts.watchedLoads;
    if (state.watchedNames.size() < kWatchedNamed &&
        std::find(state.watchedNames.begin(), state.watchedNames.end(), name) == state.watchedNames.end())
        state.watchedNames.emplace_back(name);
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string NormalPath(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool absolute = !path.empty() && path[0] == '/';
    const bool trailing = path.size() > 1 && path.back() == '/';
    std::vector<std::string_view> parts;
    const std::string_view all = path;
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t slash = all.find('/', pos);
        if (slash == std::string_view::npos) slash = all.size();
        const std::string_view part = all.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute) continue;  // "/.." is "/"
        parts.push_back(part);
    }
    std::string normal = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) normal += '/';
        normal += parts[i];
    }
    if (normal.empty() && !path.empty()) normal = absolute ? "/" : ".";
    if (trailing && !normal.empty() && normal.back() != '/') normal += '/';
    return normal;
}

std::string Resolve(std::string_view name) {
    const std::string path = NormalPath(name);
    // The name as given is by far the common case, and costs no listing.
    if (path.empty() || Exists(path)) return path;

    State& state = TheState();
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool missing = false;  // once a component is missing, the rest cannot exist
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        if (!part.empty() && part != "." && part != ".." && !missing && !Exists(resolved + part)) {
            // The first match, and the first few to name in a warning: a
            // folder may hold a name in a thousand spellings.
            std::vector<std::string> matches;
            size_t matching = 0;
            {
                const std::lock_guard<std::mutex> hold(state.lock);
                if (const Folder* index = IndexOf(state, resolved)) {
                    auto found = index->byFolded.find(Folded(part));
                    if (found != index->byFolded.end()) {
                        matching = found->second.size();
                        matches.assign(found->second.begin(),
                                       found->second.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(matching, kSpellingsNamed)));
                    }
                }
            }
            if (matches.empty()) {
                missing = true;
            } else {
                // Once for each load: its other look-ups are counted.
                if (matching > 1 && WarningTally::First("names that differ only in case", Warn)) {
                    std::string list;
                    for (const std::string& m : matches) list += " \"" + m + "\"";
                    if (matching > matches.size())
                        list += " and " + std::to_string(matching - matches.size()) + " more";
                    Warn("Names differ only in case in \"" +
                         (resolved.empty() ? std::string(".") : resolved) + "\":" + list + "; using \"" +
                         matches.front() + "\"");
                }
                part = matches.front();
            }
        }
        resolved += part;
        if (slash < path.size()) resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

PathKind Lookup(std::string_view name, uint64_t* size) {
    const std::string path = Resolve(name);
    struct stat st {};
    if (path.empty()) return PathKind::kMissing;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ELOOP) return PathKind::kLinkLoop;
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return PathKind::kBrokenLink;
        return PathKind::kMissing;
    }
    if (size) *size = uint64_t(st.st_size);
    if (S_ISREG(st.st_mode)) return PathKind::kFile;
    if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
    return PathKind::kOther;
}

std::vector<std::string> ListFolder(std::string_view folder) {
    std::string path = Resolve(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    if (path == "./") path.clear();
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    const Folder* index = IndexOf(state, path);
    return index ? index->names : std::vector<std::string>{};
}

bool Identify(std::string_view name, FileId& id, uint64_t* stamp) {
    struct stat st {};
    const std::string path = Resolve(name);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    id = FileId{uint64_t(st.st_dev), uint64_t(st.st_ino), {}};
    if (stamp) *stamp = StampOf(st);
    return true;
}

namespace {

ReadStatus LoadBytes(const Key& key, uint64_t stamp, const std::string& path, const FileId& id,
                     const std::function<ReadStatus(std::string&)>& read, const Parse& parse, Keep keep) {
    State& state = TheState();
    std::shared_ptr<const std::string> bytes;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        ++state.counts.loads;
        bytes = TakeKept(state, key, stamp);
    }
    if (!bytes) {
        // Read outside the lock: another thread's load of another file goes on.
        auto fresh = std::make_shared<std::string>();
        const ReadStatus status = read(*fresh);
        if (status != ReadStatus::kOk) return status;
        bytes = std::move(fresh);
        const std::lock_guard<std::mutex> hold(state.lock);
        ++state.counts.reads;
        state.counts.bytesRead += bytes->size();
        if (keep == Keep::kBytes) KeepBytes(state, key, stamp, bytes);
    }
    ScopedLoadBudget budget(bytes->size(), path);
    const LoadedFile file(bytes, path, id, stamp, budget);
    // What the parse built unwinds with it; the caller names the file.
    return RefuseAtAllocation(budget, [&] { parse(file); }) ? ReadStatus::kOk : ReadStatus::kRefused;
}

}  // namespace

ReadStatus Load(std::string_view name, uint64_t maxBytes, const Parse& parse, Keep keep) {
    NoteWatched(TheState(), name);
    const std::string path = Resolve(name);
    if (path.empty()) return ReadStatus::kMissing;
    int fd = -1;
    struct stat st {};
    const ReadStatus opened = OpenRegularFile(path, maxBytes, fd, st);
    if (opened != ReadStatus::kOk) return opened;
    const FdCloser closer{fd};
    const FileId id{uint64_t(st.st_dev), uint64_t(st.st_ino), {}};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t changedNs = uint64_t(st.st_mtim.tv_sec) * 1'000'000'000ull + uint64_t(st.st_mtim.tv_nsec);
    const uint64_t nowNs = uint64_t(now.tv_sec) * 1'000'000'000ull + uint64_t(now.tv_nsec);
    const bool racy = changedNs + kRacyNs >= nowNs;
    return LoadBytes(
        KeyOf(id), racy ? 0 : StampOf(st), path, id,
        [&](std::string& out) { return ReadOpenFile(fd, uint64_t(st.st_size), out, maxBytes); }, parse, keep);
}

ReadStatus LoadEntry(const FileId& pack, std::string_view entry, const std::function<std::string()>& produce,
                     const Parse& parse) {
    NoteWatched(TheState(), entry);
    FileId id = pack;
    id.entry = std::string(entry);
    return LoadBytes(
        KeyOf(id), 1, std::string(entry), id,
        [&](std::string& out) {
            out = produce();
            return ReadStatus::kOk;
        },
        parse, Keep::kBytes);
}

ReadStatus OpenStream(std::string_view name, uint64_t maxBytes, int& fd, uint64_t& size,
                      std::string* resolved) {
    const std::string path = Resolve(name);
    if (resolved) *resolved = path;
    struct stat st {};
    const ReadStatus status = path.empty() ? ReadStatus::kMissing : OpenRegularFile(path, maxBytes, fd, st);
    if (status == ReadStatus::kOk) {
        size = uint64_t(st.st_size);
        State& state = TheState();
        const std::lock_guard<std::mutex> hold(state.lock);
        ++state.counts.streams;
    }
    return status;
}

void Wrote(std::string_view path) {
    const std::string normal = NormalPath(path);
    const size_t slash = normal.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : normal.substr(0, slash + 1);
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    struct stat st {};
    if (StatPath(folder, st)) state.folders.erase(FolderKey(st));
    // Kept bytes are keyed by identity and stamp, so a rewritten file is read
    // fresh anyway; this only lets go of the old bytes at once.
    if (::stat(normal.c_str(), &st) == 0)
        TakeKept(state, Key{uint64_t(st.st_dev), uint64_t(st.st_ino), {}}, 0);
}

DoorCounts Counts() {
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.counts;
}

void Reset() {
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.folders.clear();
    state.bytes.clear();
    state.ages.clear();
    state.keptBytes = 0;
    state.results.clear();
    state.counts = {};
    state.watchedNames.clear();
    state.watched = 0;
}

void WatchThisThread() {
    TheState().watched = ::gettid();
}

std::vector<std::string> WatchedLoadNames() {
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.watchedNames;
}

WarningSink SetWarningSink(WarningSink sink) {
    return TheState().sink.exchange(sink);
}

namespace detail {

std::shared_ptr<const void> FindParsed(const FileId& id, uint64_t stamp, std::string_view kind) {
    if (stamp == 0) return nullptr;
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    auto found = state.results.find(std::make_pair(KeyOf(id), std::string(kind)));
    if (found == state.results.end() || found->second.stamp != stamp) return nullptr;
    return found->second.result;
}

void KeepParsed(const FileId& id, uint64_t stamp, std::string_view kind, std::shared_ptr<const void> result) {
    if (stamp == 0) return;
    State& state = TheState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.results[std::make_pair(KeyOf(id), std::string(kind))] = KeptResult{stamp, std::move(result)};
}

}  // namespace detail
}  // namespace door

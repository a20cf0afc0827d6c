#include "app/core/FileSystem.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/LoadAside.h"
#include "app/core/PathString.h"
#include "base/InstallDoor.h"

namespace fs = std::filesystem;

namespace {

// The file a path stands for: a symbolic link is followed (to the end of a
// chain), so that a rewrite replaces the file it points to rather than the link.
fs::path RewriteTarget(const std::string& path) {
    fs::path target(path);
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// The process id in the name of one of target's temporary files ("<target's
// name>.tmp<pid>-<counter>", see below), or 0 when name is not one of them.
pid_t WriterOfTemporary(std::string_view name, std::string_view targetName) {
    constexpr std::string_view kTag = ".tmp";
    if (name.size() <= targetName.size() + kTag.size() || !name.starts_with(targetName) ||
        name.substr(targetName.size(), kTag.size()) != kTag)
        return 0;
    name.remove_prefix(targetName.size() + kTag.size());
    const size_t dash = name.find('-');
    const auto digits = [](std::string_view part, size_t most) {
        return !part.empty() && part.size() <= most &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Process ids stay far below 9 digits; the counter is an unsigned.
    if (dash == std::string_view::npos || !digits(name.substr(0, dash), 9) ||
        !digits(name.substr(dash + 1), 10))
        return 0;
    return pid_t(std::stol(std::string(name.substr(0, dash))));
}

// A writer killed between creating its temporary file and the rename leaves
// the file behind. Before each write the temporary files of target whose
// process no longer runs are removed, so that they never pile up; a file of a
// process that still runs (or of this one) is left to it.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string targetName = target.filename().string();
    if (targetName.empty()) return;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const pid_t pid = WriterOfTemporary(it->path().filename().native(), targetName);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code fileError;
        if (!fs::is_regular_file(it->symlink_status(fileError)) || fileError) continue;
        fs::remove(it->path(), fileError);
    }
}

// A new file beside target whose name nothing else has; -1 when none can be made.
int CreateTemporaryBeside(const fs::path& target, std::string& temp) {
    static unsigned counter = 0;
    RemoveStaleTemporaries(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

namespace {

// The writes in progress, for HoldFileWrites. Plain pthread objects: nothing
// destroys them at exit while a thread may still use them.
pthread_mutex_t g_WritesLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_WritesChanged = PTHREAD_COND_INITIALIZER;
int g_WritesInProgress = 0;
bool g_WritesHeld = false;

// The bytes go to a fresh file beside target, which is renamed over it; the
// new file takes target's permissions when target exists. With sync the bytes
// reach the disk before the rename, so that not even a crash of the machine
// leaves the name on a short file. error receives errno's value of the step
// that failed.
bool WriteThroughTemporary(const fs::path& target, std::string_view bytes, bool sync, int& error) {
    const FileWriteInProgress inProgress;
    std::string temp;
    const int fd = CreateTemporaryBeside(target, temp);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const auto failed = [&error](int code) {
        error = code ? code : EIO;
        return false;
    };
    struct stat st {};
    bool ok = ::stat(target.c_str(), &st) != 0 || ::fchmod(fd, st.st_mode & 07777) == 0 || failed(errno);
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 || failed(n < 0 ? errno : ENOSPC);
        if (ok) done += size_t(n);
    }
    if (ok && sync) ok = ::fsync(fd) == 0 || failed(errno);
    if (::close(fd) != 0 && ok) ok = failed(errno);
    // Only the file made here is ever removed.
    if (ok) {
        std::error_code ec;
        fs::rename(temp, target, ec);
        ok = !ec || failed(ec.value());
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
    }
    door::Wrote(target.string());
    return ok;
}

// Storage may hold a write for seconds or for ever (a hung network mount):
// meanwhile the main thread keeps reading the window's events, so that a
// close is heard and the stop's backstop ends the program. The batch has no
// window to answer: it writes where it is, in the order it asks.
bool WriteAside(const std::function<bool()>& write) {
    if (IsBatchMode()) return write();
    bool ok = false;
    RunLoadAside([&] { ok = write(); });
    return ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, int* error) {
    int code = 0;
    const auto failed = [&](int why) {
        if (error) *error = why;
        return false;
    };
    // Renaming over a file ignores its permissions; a file that could not be
    // opened for writing (or a folder of that name) stays as it is.
    const fs::path target = RewriteTarget(path);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        if (!fs::is_regular_file(target, ec)) return failed(EISDIR);
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return failed(errno);
        ::close(fd);
    }
    return WriteThroughTemporary(target, bytes, false, code) || failed(code);
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes, int* error) {
    return WriteAside([&] { return ReplaceFile(path, bytes, error); });
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, int* error) {
    return WriteAside([&] {
        int code = 0;
        const bool ok = WriteThroughTemporary(RewriteTarget(path), bytes, true, code);
        if (!ok && error) *error = code;
        return ok;
    });
}

FileWriteInProgress::FileWriteInProgress() {
    pthread_mutex_lock(&g_WritesLock);
    // The process is ending: this write never begins.
    while (g_WritesHeld) pthread_cond_wait(&g_WritesChanged, &g_WritesLock);
    ++g_WritesInProgress;
    pthread_mutex_unlock(&g_WritesLock);
}

FileWriteInProgress::~FileWriteInProgress() {
    pthread_mutex_lock(&g_WritesLock);
    --g_WritesInProgress;
    pthread_cond_broadcast(&g_WritesChanged);
    pthread_mutex_unlock(&g_WritesLock);
}

bool HoldFileWrites(int waitMs) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += waitMs / 1000;
    until.tv_nsec += long(waitMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&g_WritesLock);
    g_WritesHeld = true;
    while (g_WritesInProgress > 0 &&
           pthread_cond_clockwait(&g_WritesChanged, &g_WritesLock, CLOCK_MONOTONIC, &until) != ETIMEDOUT) {
    }
    const bool none = g_WritesInProgress == 0;
    pthread_mutex_unlock(&g_WritesLock);
    return none;
}

void RemoveStaleTemporaries(const std::string& path) {
    RemoveStaleTemporaries(RewriteTarget(path));
}

ExclusiveFileLock::~ExclusiveFileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

bool ExclusiveFileLock::Acquire(const std::string& lockPath, int waitMs, int& error) {
    if (m_fd < 0) {
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        const int refused = errno;
        // A lock file that this user may not write can still be locked. When
        // there is none either, the permission refused is the reason, not
        // the missing file.
        if (m_fd < 0 && refused == EACCES)
            m_fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (m_fd < 0) {
            error = refused;
            return false;
        }
    }
    constexpr int kPollMs = 10;
    for (int waited = 0;; waited += kPollMs) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) break;
        ::usleep(kPollMs * 1000);
    }
    error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EINTR) error = EWOULDBLOCK;
    return false;
}

InstallPathWarningSink SetInstallPathWarningSink(InstallPathWarningSink sink) {
    return door::SetWarningSink(sink);
}

std::string ResolveInstallPath(const std::string& forwardSlashPath) {
    return door::Resolve(forwardSlashPath);
}

std::string ResolveBackslashPath(const char* path) {
    return ResolveInstallPath(ToForwardSlashPath(path));
}

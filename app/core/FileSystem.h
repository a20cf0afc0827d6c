#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "base/WholeFile.h"

// The one place where paths into the installation are matched whatever the case
// of their names. The original data and the program spell the same files
// differently ("AnimData"/"animdata"), and the installation may come from a
// case-insensitive file system.
//
// Takes a path with forward slashes and returns the path to open: the path
// itself when it exists; otherwise each component that does not exist as spelt
// is matched case-blind (ASCII) against its folder, the first match in byte
// order winning. Components that match nothing are kept as given, so a file
// created anew keeps the case the program gives it.
std::string ResolveInstallPath(const std::string& forwardSlashPath);

// ToForwardSlashPath followed by ResolveInstallPath: from the program's own
// backslash form to the path to open.
std::string ResolveBackslashPath(const char* path);

// Replaces a file's contents through a temporary file beside it, renamed over
// the old one, so that a failed or short write leaves the old file whole. A
// symbolic link is followed, so the file it points to is replaced, keeping its
// permissions. False when the file exists but cannot be written, or any step
// fails, with errno's value in error when given.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, int* error = nullptr);

// Writes a file whole or not at all: the bytes go to a temporary file beside
// it, are flushed to the disk and then renamed to the name, so that a reader
// finds the whole file or none, even after the writer was killed. A symbolic
// link is followed. False, with errno's value in error when given, when any
// step fails; the temporary file is removed then. Both writers first remove
// the temporary files of the same file that killed writers left behind.
bool WriteFileWhole(const std::string& path, std::string_view bytes, int* error = nullptr);

// A file write in progress: every write of the two writers above is one, and
// so is the batch's addition to its table. While one lives, the program's end
// from another thread waits for it, a bounded time.
class FileWriteInProgress {
public:
    FileWriteInProgress();
    ~FileWriteInProgress();
    FileWriteInProgress(const FileWriteInProgress&) = delete;
    FileWriteInProgress& operator=(const FileWriteInProgress&) = delete;
};

// From now on holds every file write that would begin, for good, and waits up
// to waitMs for those in progress to end: for ending the process from another
// thread without cutting a file in half. A write that does not come back in
// that time (a hung network or FUSE mount) is left behind: it costs at most
// its temporary file, which the next write of that file removes, since the
// file it would replace is replaced only by the rename after its last byte.
// False when a write was still in progress.
bool HoldFileWrites(int waitMs);
// What an end waits for a write in progress: a write that never comes back
// (a hung network mount) costs its temporary file, not the stop. A sanitizer
// build's writes take the factor its decodes do.
inline constexpr int kEndWriteWaitMs = 250 * static_cast<int>(kLoadTimeFactor);

// Removes the temporary files of path that writers killed before their
// rename left behind, as every write does first; for a file that is not
// written at every start.
void RemoveStaleTemporaries(const std::string& path);

// An exclusive advisory lock on a file of its own (created when missing), so
// that programs sharing a file that is replaced by a rename can read and
// rewrite it in turn. Another holder is waited for up to waitMs; a holder
// that never lets go (a stopped process) makes Acquire fail with EWOULDBLOCK.
class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    // False, with errno's value in error, when the lock was not taken.
    bool Acquire(const std::string& lockPath, int waitMs, int& error);

private:
    int m_fd = -1;
};

// Receives the warning about two names in one folder that differ only in case.
// The default writes it to SDL's log. Returns the sink it replaces; null
// restores the default.
using InstallPathWarningSink = void (*)(const char* message);
InstallPathWarningSink SetInstallPathWarningSink(InstallPathWarningSink sink);

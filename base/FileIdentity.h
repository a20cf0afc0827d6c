#pragma once
// What a file is, whatever the spelling of the name that reaches it: its
// device and inode, with its size and time of change, so that a file named
// many ways is read once and a file rewritten since is read again.
#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <string>

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t changedNs = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// False when there is no file at path (a folder is not one).
inline bool IdentifyFile(const std::string& path, FileIdentity& id) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    id.changedNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    return true;
}

#pragma once
// A file as the door knows it (its device and inode, and its size and change
// times), in a form a loader's table can be ordered by: a file named many
// ways is one entry, and a file rewritten since is another.
#include <compare>
#include <cstdint>
#include <string_view>

#include "base/InstallDoor.h"

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t stamp = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// False when nothing is found at name.
inline bool IdentifyFile(std::string_view name, FileIdentity& id) {
    door::FileId file;
    uint64_t stamp = 0;
    if (!door::Identify(name, file, &stamp)) return false;
    id = {file.device, file.inode, stamp};
    return true;
}

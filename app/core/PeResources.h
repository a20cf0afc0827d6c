#pragma once
// Reads the resources of a Windows executable (32- or 64-bit PE) from its
// bytes, with no platform loader: the original game's string tables,
// dialogs, menu, icon and version block come from TORVEX.EXE this way.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/core/FileSystem.h"

struct PeResourceEntry {
    int32_t type = 0;  // e.g. 6 string table, 16 version block
    int32_t id = 0;    // 0 when the resource is named
    std::string name;  // the name's UTF-16 units cut to their low bytes
    std::vector<uint8_t> data;
};

struct PeResourceList {
    std::vector<PeResourceEntry> entries;  // directory order; empty unless ok
    bool ok = false;
    // How the file itself was read; kOk with ok false means damaged contents.
    ReadStatus fileStatus = ReadStatus::kOk;
};

// Every resource of the file (first language only). Any read outside the
// file, an address in no section or data past the end fails the whole read.
// The path is given with forward slashes; a file over kMaxExecutableBytes is
// not read.
constexpr uint64_t kMaxExecutableBytes = 32u << 20;
PeResourceList ReadPeResources(const std::string& path);
PeResourceList ReadPeResourcesFromBytes(std::span<const uint8_t> bytes);

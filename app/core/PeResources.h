#pragma once
// Reads the resources of a Windows executable (32- or 64-bit PE) from its
// bytes, with no platform loader: the original game's string tables,
// dialogs, menu, icon and version block come from TORVEX.EXE this way.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PeResourceEntry {
    int32_t type = 0;  // e.g. 6 string table, 16 version block
    int32_t id = 0;    // 0 when the resource is named
    std::string name;  // the name's UTF-16 units cut to their low bytes
    std::vector<uint8_t> data;
};

struct PeResourceList {
    std::vector<PeResourceEntry> entries;  // directory order; empty unless ok
    bool ok = false;
};

// Every resource of the file (first language only). Any read outside the
// file, an address in no section or data past the end fails the whole read.
// The path is given with forward slashes.
PeResourceList ReadPeResources(const std::string& path);
PeResourceList ReadPeResourcesFromBytes(std::span<const uint8_t> bytes);

#pragma once
// What the fuzz targets of file readers share: a data folder of their own for
// the whole run, the reporters silenced, and a fatal report thrown back to the
// target as FuzzEnded instead of ending the process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "tests/fuzz/FuzzDir.h"
#include "tests/support/QuietProcessHost.h"
#include "tools/writers/TempDir.h"

namespace fuzzing {

struct FuzzEnded {};

inline const std::filesystem::path& DataFolder() {
    static FuzzDir dir;
    static const std::filesystem::path data = [] {
        const std::filesystem::path path = dir.Path() / "Data";
        std::filesystem::create_directories(path);
        g_AppContext.dataFolder = PathString((path.string() + "\\").c_str());
        InstallQuietProcessHost<FuzzEnded>();
        return path;
    }();
    return data;
}

// Writes bytes as a file of the data folder; returns its path.
inline std::filesystem::path WriteDataFile(const char* name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = DataFolder() / name;
    writers::WriteFileBytes(path, data, size);
    return path;
}

// The input cut at its NUL bytes into at most count parts (the last takes the
// rest), so that one input can fill several files.
inline std::vector<std::string_view> SplitAtNul(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string_view> parts;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    while (parts.size() + 1 < count) {
        const size_t nul = all.find('\0', begin);
        if (nul == std::string_view::npos) break;
        parts.push_back(all.substr(begin, nul - begin));
        begin = nul + 1;
    }
    parts.push_back(all.substr(begin));
    parts.resize(count);
    return parts;
}

}  // namespace fuzzing

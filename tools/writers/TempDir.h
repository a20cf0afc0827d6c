#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

// A fresh, empty folder under the system's temporary folder, removed again
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // The path of a file inside the folder ('/' separated relative name).
    std::string File(std::string_view relative) const;

private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, creating the folders on the way.
void WriteFileBytes(const std::filesystem::path& path, const void* data, size_t size);
void WriteFileText(const std::filesystem::path& path, std::string_view text);
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The files of a folder whose names equal name, letter case aside.
std::vector<std::filesystem::path> FindAllNoCase(const std::filesystem::path& folder, std::string_view name);
// Writes folder/name and removes the files whose names differ from it only in
// letter case, which a case-blind lookup could read instead.
void WriteOnlyFileText(const std::filesystem::path& folder, std::string_view name, std::string_view text);

}  // namespace writers

/*
 * Gives the writers their file access: a temporary folder that lives as long as its object,
 * whole-file reads and writes, and look-ups that ignore letter case.
 */
#include "tools/writers/TempDir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include "base/CaseBlind.h"

namespace writers {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The counter separates folders made within one process, and the random number those of
    // different processes.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() /
                     ("yrra-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // create_directory returns true only if it made the folder. A name already in use is
        // therefore passed over, and the destructor removes nothing that existed before.
        if (fs::create_directory(p, ec)) {
            m_path = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form is used because an exception must not leave a destructor.
    fs::remove_all(m_path, ec);
}

std::string TempDir::File(std::string_view relative) const {
    return (m_path / fs::path(relative)).string();
}

void WriteFileBytes(const fs::path& path, const void* data, size_t size) {
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFileText(const fs::path& path, std::string_view text) {
    WriteFileBytes(path, text.data(), text.size());
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FindAllNoCase(const fs::path& folder, std::string_view name) {
    std::vector<fs::path> found;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return found;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (EqualsNoCase(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

void WriteOnlyFileText(const fs::path& folder, std::string_view name, std::string_view text) {
    for (const fs::path& other : FindAllNoCase(folder, name))
        if (other.filename() != fs::path(name)) fs::remove(other);
    WriteFileText(folder / name, text);
}

}  // namespace writers

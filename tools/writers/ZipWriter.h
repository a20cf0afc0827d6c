#pragma once
// Writes ZIP archives for the data pack's tests, fuzz seeds and the pak
// maker: stored and raw-deflated entries, any method number, duplicate
// names and an archive comment. Each entry carries its CRC-32 and a valid
// date (1 January 1980), so that standard zip tools can list and verify it. The layout is returned so that
// tests can damage exactly the field they mean.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace writers {

// A raw deflate stream (no zlib header) of the bytes: one block with the
// fixed Huffman codes and greedy LZ77 matching.
std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> bytes);

struct ZipEntry {
    std::string name;
    uint16_t method = 0;
    std::vector<uint8_t> data;  // the bytes as they lie in the archive
    uint32_t uncompressedSize = 0;
    std::string extra;    // extra field, written in both headers
    std::string comment;  // entry comment, central directory only
    uint32_t crc32 = 0;   // of the uncompressed bytes
};

struct ZipImage {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> localOffsets;    // per entry
    std::vector<uint32_t> centralOffsets;  // per entry
    uint32_t centralDirectory = 0;
    uint32_t endRecord = 0;
};

class ZipWriter {
public:
    void AddStored(const std::string& name, std::span<const uint8_t> bytes);
    void AddStored(const std::string& name, const std::string& text);
    void AddDeflated(const std::string& name, std::span<const uint8_t> bytes);
    void AddDeflated(const std::string& name, const std::string& text);
    // An entry written exactly as given (any method, any recorded size and CRC).
    void AddRaw(ZipEntry entry) { m_entries.push_back(std::move(entry)); }
    void SetComment(std::string comment) { m_comment = std::move(comment); }

    ZipImage Build() const;
    // Builds and writes the archive; throws when the file cannot be written.
    void WriteTo(const std::string& path) const;

private:
    std::vector<ZipEntry> m_entries;
    std::string m_comment;
};

void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

}  // namespace writers

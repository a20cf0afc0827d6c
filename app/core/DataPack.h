#pragma once
// The program's own data pack, Yrra_data.pak: a ZIP archive held whole in
// memory, read without any ZIP library. Only stored and deflated entries are
// supported; CRCs, encryption, ZIP64 and spanned archives are not.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct DataPackEntry {
    uint16_t method = 0;  // 0 stored, 8 deflate
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t localHeaderOffset = 0;
};

// The whole archive file, and its entries by exact (case-sensitive) name.
extern std::vector<uint8_t> g_DataPackBytes;
extern std::map<std::string, DataPackEntry, std::less<>> g_DataPackIndex;

// The pack holds the program's own fonts, prompts and plans; a file far
// larger than that is not the pack and is refused before it is read.
constexpr uint64_t kMaxDataPackBytes = 64u << 20;

class DataPack {
public:
    // Reads the archive whole and indexes its central directory. False when
    // the file is missing, has no end record or a damaged directory; error,
    // when given, then receives a message naming the file, except when it is
    // simply missing.
    static bool Open(const std::string& path, std::string* error = nullptr);
    // The same over bytes already in memory (they become g_DataPackBytes).
    static bool OpenBytes(std::vector<uint8_t> bytes);
    // The entry's bytes; empty when missing, damaged, of an unsupported
    // method, or of zero length.
    static std::vector<uint8_t> Extract(std::string_view name);
    // The same for an entry that may inflate to at most maxBytes, what the
    // entry is for allows: a larger one is refused before its memory is
    // committed. Under a load's budget, one whose memory cannot hold it too.
    static std::vector<uint8_t> Extract(std::string_view name, uint64_t maxBytes);

    // Position of the end-of-central-directory record, searched from the end
    // so that a comment of up to 65,535 bytes may follow it.
    static bool FindEndOfCentralDirectory(uint64_t& recordOffset);
    static bool ReadCentralDirectory(uint64_t recordOffset);
};

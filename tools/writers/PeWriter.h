#pragma once
// Writes small Windows executables (32- or 64-bit PE) that hold nothing but a
// resource section: string tables in several blocks and languages, named
// resources and any other resource bytes. The layout is returned so that
// tests can damage exactly the field they mean.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace writers {

struct PeResource {
    uint32_t type = 0;
    uint32_t id = 0;
    std::u16string name;  // a named resource when not empty
    uint16_t language = 0x409;
    std::vector<uint8_t> data;
};

struct PeImageLayout {
    std::vector<uint8_t> bytes;
    uint32_t peHeader = 0;              // offset of "PE", 0, 0
    uint32_t sectionHeader = 0;         // offset of the resource section's header
    uint32_t resourceSection = 0;       // file offset of the resource section
    std::vector<uint32_t> dataEntries;  // file offset of each resource's data entry, in Add order
};

// One string-table block: 16 counted UTF-16 strings.
std::vector<uint8_t> StringTableBlock(const std::vector<std::u16string>& strings);

// Latin-1 or ASCII text to UTF-16 units.
std::u16string Widen(const std::string& latin1);

// The image with its PE header and section table moved to the end of the
// file, the resource section's header behind `before` more sections and
// followed by `after`: each of 16 bytes, the first at address `at` and each
// next one 16 bytes on, all with their raw bytes at rawOffset.
std::vector<uint8_t> WithMoreSections(const PeImageLayout& img, uint32_t before, uint32_t after, uint32_t at,
                                      uint32_t rawOffset = 0);

class PeWriter {
public:
    explicit PeWriter(bool is64 = false) : m_is64(is64) {}

    void Add(uint32_t type, uint32_t id, std::vector<uint8_t> data, uint16_t language = 0x409);
    void AddNamed(uint32_t type, std::u16string name, std::vector<uint8_t> data, uint16_t language = 0x409);
    // Texts by id, grouped into the 16-string blocks of type 6 (block N holds
    // ids (N - 1) * 16 to N * 16 - 1).
    void AddStringTable(const std::map<uint32_t, std::u16string>& texts, uint16_t language = 0x409);

    PeImageLayout Build() const;
    const std::vector<PeResource>& Resources() const { return m_resources; }
    void WriteTo(const std::string& path) const;

private:
    bool m_is64;
    std::vector<PeResource> m_resources;
};

}  // namespace writers

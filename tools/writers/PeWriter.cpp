/*
 * Collects resources in a list and lays them out as a one-section PE image. Build sorts them into
 * a tree of type, name and language, fixes every offset in a first pass, and only then writes the
 * section and the headers before it. Directory and name offsets count from the section's start,
 * data entries hold image addresses, and the returned layout holds file offsets. WithMoreSections
 * works on such a layout and appends a second set of headers to a copy of its bytes.
 */
#include "tools/writers/PeWriter.h"

#include <algorithm>

#include "tools/writers/TempDir.h"

namespace writers {

namespace {

// Stores the low width bytes of value, lowest first. The buffer grows with zeros when the field
// ends beyond it, so passing out.size() as the position appends.
void Put(std::vector<uint8_t>& out, size_t at, uint32_t value, unsigned width) {
    if (out.size() < at + width) out.resize(at + width);
    for (unsigned i = 0; i < width; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// Directory order: named entries first (by name), then ids ascending.
struct Key {
    bool named;
    std::u16string name;
    uint32_t id;
    // Only the part that applies is compared: two named keys with the same name are equal whatever
    // their ids. Names compare by UTF-16 unit, so case matters.
    bool operator<(const Key& o) const {
        if (named != o.named) return named;
        return named ? name < o.name : id < o.id;
    }
};

// A byte at section offset x lies at 0x1000 + x in memory but at 0x200 + x in the file.
constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionFileOffset = 0x200;

}  // namespace

std::u16string Widen(const std::string& latin1) {
    std::u16string out;
    // The unsigned type keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9,
    // not 0xFFE9.
    for (unsigned char c : latin1) out.push_back(char16_t(c));
    return out;
}

std::vector<uint8_t> StringTableBlock(const std::vector<std::u16string>& strings) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < 16; ++i) {
        // A missing string is stored as a bare zero count, so an empty list gives 32 zero bytes;
        // strings after the sixteenth are ignored.
        const std::u16string s = i < strings.size() ? strings[i] : std::u16string();
        Put(out, out.size(), uint32_t(s.size()), 2);
        for (char16_t u : s) Put(out, out.size(), u, 2);
    }
    return out;
}

void PeWriter::Add(uint32_t type, uint32_t id, std::vector<uint8_t> data, uint16_t language) {
    m_resources.push_back({type, id, {}, language, std::move(data)});
}

void PeWriter::AddNamed(uint32_t type, std::u16string name, std::vector<uint8_t> data, uint16_t language) {
    // Build tells named resources by a non-empty name, so an empty one here ends up as id 0.
    m_resources.push_back({type, 0, std::move(name), language, std::move(data)});
}

void PeWriter::AddStringTable(const std::map<uint32_t, std::u16string>& texts, uint16_t language) {
    std::map<uint32_t, std::vector<std::u16string>> blocks;
    for (const auto& [id, text] : texts) {
        // Id 37 goes to block 37 / 16 + 1 = 3, slot 5. Blocks are gathered per call: a later call
        // that touches the same block and language adds a second resource instead of merging the
        // texts.
        auto& block = blocks[id / 16 + 1];
        block.resize(16);
        block[id % 16] = text;
    }
    for (const auto& [n, strings] : blocks) Add(6, n, StringTableBlock(strings), language);
}

PeImageLayout PeWriter::Build() const {
    // type -> name -> language -> resource index
    std::map<Key, std::map<Key, std::map<uint16_t, size_t>>> tree;
    for (size_t i = 0; i < m_resources.size(); ++i) {
        const auto& r = m_resources[i];
        // For a repeated type, name and language the last one added wins the tree slot. The
        // earlier one still gets a data entry and its bytes, which keeps the entries in step with
        // m_resources.
        tree[Key{false, {}, r.type}][Key{!r.name.empty(), r.name, r.id}][r.language] = i;
    }

    // Section layout: all directories, then data entries, then names, then data.
    uint32_t size = 16 + 8 * uint32_t(tree.size());
    // Keyed by the address of each map node, which stays put as long as the tree is not changed
    // after this point.
    std::map<const void*, uint32_t> dirOffset;
    for (auto& [tk, names] : tree) {
        dirOffset[&names] = size;
        size += 16 + 8 * uint32_t(names.size());
    }
    for (auto& [tk, names] : tree)
        for (auto& [nk, langs] : names) {
            dirOffset[&langs] = size;
            size += 16 + 8 * uint32_t(langs.size());
        }
    // With one type, one id and one language the three directories take 24 bytes each, so the data
    // entries start at 72 and the data at 88.
    const uint32_t dataEntriesAt = size;
    size += 16 * uint32_t(m_resources.size());
    std::map<std::u16string, uint32_t> nameOffset;
    for (const auto& r : m_resources)
        if (!r.name.empty() && !nameOffset.count(r.name)) {
            nameOffset[r.name] = size;
            size += 2 + 2 * uint32_t(r.name.size());
        }
    std::vector<uint32_t> dataAt(m_resources.size());
    for (size_t i = 0; i < m_resources.size(); ++i) {
        // Names take 2 + 2n bytes and data any length, so each start is rounded up to a multiple
        // of 4: 90 becomes 92.
        size = (size + 3) & ~3u;
        dataAt[i] = size;
        size += uint32_t(m_resources[i].data.size());
    }

    // Allocated at its final size, so the copies below have room; whatever is not written, such as
    // the first 12 bytes of each directory, stays zero.
    std::vector<uint8_t> sec(size);
    auto putDir = [&](uint32_t at, uint32_t named, uint32_t ids) {
        Put(sec, at + 12, named, 2);
        Put(sec, at + 14, ids, 2);
    };
    // The high bit marks the rest as the offset of a name string; in the second field of a slot it
    // marks a subdirectory.
    auto nameField = [&](const Key& k) { return k.named ? (0x80000000u | nameOffset.at(k.name)) : k.id; };

    putDir(0, 0, uint32_t(tree.size()));
    uint32_t slot = 16;
    for (auto& [tk, names] : tree) {
        Put(sec, slot, tk.id, 4);
        Put(sec, slot + 4, 0x80000000u | dirOffset.at(&names), 4);
        slot += 8;
        const uint32_t at = dirOffset.at(&names);
        uint32_t named = 0;
        // Named keys sort first, so the two counts match the order in which the slots are written.
        for (auto& [nk, langs] : names) named += nk.named;
        putDir(at, named, uint32_t(names.size()) - named);
        uint32_t nslot = at + 16;
        for (auto& [nk, langs] : names) {
            Put(sec, nslot, nameField(nk), 4);
            Put(sec, nslot + 4, 0x80000000u | dirOffset.at(&langs), 4);
            nslot += 8;
            const uint32_t lat = dirOffset.at(&langs);
            putDir(lat, 0, uint32_t(langs.size()));
            uint32_t lslot = lat + 16;
            for (auto& [lang, index] : langs) {
                Put(sec, lslot, lang, 4);
                // Without the high bit the offset leads to a data entry, which ends the descent.
                Put(sec, lslot + 4, dataEntriesAt + 16 * uint32_t(index), 4);
                lslot += 8;
            }
        }
    }
    for (size_t i = 0; i < m_resources.size(); ++i) {
        Put(sec, dataEntriesAt + 16 * i, kSectionRva + dataAt[i], 4);
        Put(sec, dataEntriesAt + 16 * i + 4, uint32_t(m_resources[i].data.size()), 4);
        std::copy(m_resources[i].data.begin(), m_resources[i].data.end(), sec.begin() + dataAt[i]);
    }
    for (const auto& [name, at] : nameOffset) {
        Put(sec, at, uint32_t(name.size()), 2);
        for (size_t k = 0; k < name.size(); ++k) Put(sec, at + 2 + 2 * k, name[k], 2);
    }

    PeImageLayout img;
    auto& out = img.bytes;
    out.assign(kSectionFileOffset, 0);
    out[0] = 'M';
    out[1] = 'Z';
    img.peHeader = 0x80;
    Put(out, 60, img.peHeader, 4);
    const uint32_t e = img.peHeader;
    Put(out, e, 0x00004550, 4);
    Put(out, e + 4, m_is64 ? 0x8664 : 0x14c, 2);
    Put(out, e + 6, 1, 2);  // one section
    // The fixed part, 112 or 96 bytes, plus 16 data directories of 8 bytes each. With 64-bit
    // headers the section header ends at 0x1B0, within the 0x200 bytes reserved.
    const uint32_t optionalSize = m_is64 ? 240 : 224;
    Put(out, e + 20, optionalSize, 2);
    Put(out, e + 22, 0x0102, 2);  // executable image
    const uint32_t opt = e + 24;
    Put(out, opt, m_is64 ? 0x20B : 0x10B, 2);
    Put(out, opt + 32, 0x1000, 4);  // section alignment
    Put(out, opt + 36, 0x200, 4);   // file alignment
    const uint32_t imageSize = kSectionRva + ((size + 0xFFF) & ~0xFFFu);
    Put(out, opt + 56, imageSize, 4);
    Put(out, opt + 60, kSectionFileOffset, 4);  // size of headers
    Put(out, opt + 68, 2, 2);                   // subsystem: GUI
    const uint32_t dirs = opt + (m_is64 ? 112 : 96);
    Put(out, dirs - 4, 16, 4);            // number of data directories
    // The resource directory is number 2 of the table, hence 2 * 8 bytes in.
    Put(out, dirs + 16, kSectionRva, 4);  // resource directory
    Put(out, dirs + 20, size, 4);
    img.sectionHeader = opt + optionalSize;
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    std::copy(name, name + 8, out.begin() + img.sectionHeader);
    // The raw size is rounded up to the file alignment while the virtual size stays exact: 100
    // bytes of section take 0x200 in the file.
    const uint32_t rawSize = (size + 0x1FF) & ~0x1FFu;
    Put(out, img.sectionHeader + 8, size, 4);
    Put(out, img.sectionHeader + 12, kSectionRva, 4);
    Put(out, img.sectionHeader + 16, rawSize, 4);
    Put(out, img.sectionHeader + 20, kSectionFileOffset, 4);
    Put(out, img.sectionHeader + 36, 0x40000040, 4);  // initialised data, readable
    img.resourceSection = kSectionFileOffset;
    out.insert(out.end(), sec.begin(), sec.end());
    out.resize(kSectionFileOffset + rawSize, 0);
    for (size_t i = 0; i < m_resources.size(); ++i)
        img.dataEntries.push_back(kSectionFileOffset + dataEntriesAt + 16 * uint32_t(i));
    return img;
}

std::vector<uint8_t> WithMoreSections(const PeImageLayout& img, uint32_t before, uint32_t after, uint32_t at,
                                      uint32_t rawOffset) {
    // Existing bytes keep their offsets, so the section's raw data and img.dataEntries still hold
    // for the result; img.peHeader and img.sectionHeader point at the old headers.
    std::vector<uint8_t> b = img.bytes;
    const size_t p = img.peHeader;
    const size_t optional = b[p + 20] | b[p + 21] << 8;
    const size_t e = (b.size() + 7) & ~size_t(7);
    b.resize(e);
    // Copied from img.bytes, not from b, whose iterators the insertion may invalidate.
    b.insert(b.end(), img.bytes.begin() + long(p), img.bytes.begin() + long(p + 24 + optional));
    auto more = [&](uint32_t i) {
        const size_t s = b.size();
        b.resize(s + 40);
        Put(b, s + 8, 16, 4);
        Put(b, s + 12, at + 16 * i, 4);
        Put(b, s + 16, 16, 4);
        Put(b, s + 20, rawOffset, 4);
    };
    for (uint32_t i = 0; i < before; ++i) more(i);
    b.insert(b.end(), img.bytes.begin() + long(img.sectionHeader),
             img.bytes.begin() + long(img.sectionHeader + 40));
    // The numbering runs on past the resource section: with two before and one after, the last
    // lies at at + 32.
    for (uint32_t i = 0; i < after; ++i) more(before + i);
    Put(b, e + 6, before + 1 + after, 2);
    // Redirects the DOS header to the copy, whose section count was set just above.
    Put(b, 60, uint32_t(e), 4);
    return b;
}

void PeWriter::WriteTo(const std::string& path) const {
    const auto img = Build();
    WriteFileBytes(path, img.bytes.data(), img.bytes.size());
}

}  // namespace writers

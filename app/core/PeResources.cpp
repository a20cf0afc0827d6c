#include "app/core/PeResources.h"

#include <algorithm>
#include <optional>
#include <set>

#include "app/core/FileSystem.h"
#include "base/BoundedReader.h"
#include "base/InstallDoor.h"

namespace {

constexpr uint32_t kPeSignature = 0x00004550;  // "PE", 0, 0
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kMaxDirectoryEntries = 4096;
// Directories may point at each other, so a small hostile file can describe
// millions of resources; real executables have a few thousand at most, and
// their resource data and names never add up to more than the file.
constexpr size_t kMaxResources = 65536;
constexpr uint64_t kDataSizeFactor = 4;

struct Section {
    uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

// The sections' addresses cut into pieces at every start and end of one, each
// piece with the section that holds it: where sections overlap the first in
// the table does, as the walk over the table found it. An executable may have
// 65,535 sections and a lookup for every resource; a walk over the table for
// each cost their product.
class SectionMap {
public:
    explicit SectionMap(const std::vector<Section>& sections);
    // The section that holds the address, or -1.
    int Find(uint32_t rva) const;

private:
    struct Piece {
        uint64_t start;
        int section;  // -1: no section, up to the next piece
    };
    std::vector<Piece> m_pieces;
};

SectionMap::SectionMap(const std::vector<Section>& sections) {
    struct Edge {
        uint64_t at;
        int section;
        bool opens;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        const uint64_t extent = std::max(s.virtualSize, s.rawSize);
        if (extent == 0) continue;
        edges.push_back({s.virtualAddress, int(i), true});
        edges.push_back({uint64_t(s.virtualAddress) + extent, int(i), false});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    std::set<int> open;
    for (size_t i = 0; i < edges.size();) {
        const uint64_t at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i) {
            if (edges[i].opens) {
                open.insert(edges[i].section);
            } else {
                open.erase(edges[i].section);
            }
        }
        m_pieces.push_back({at, open.empty() ? -1 : *open.begin()});
    }
}

int SectionMap::Find(uint32_t rva) const {
    auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), uint64_t(rva),
                                  [](uint64_t at, const Piece& p) { return at < p.start; });
    return after == m_pieces.begin() ? -1 : std::prev(after)->section;
}

struct DirEntry {
    uint32_t nameOrId, offset;
};

class PeImage {
public:
    explicit PeImage(std::span<const uint8_t> bytes) : m_r(bytes) {}

    PeResourceList Read();

private:
    uint64_t RvaToOffset(uint32_t rva);
    std::vector<DirEntry> ReadDirectory(uint64_t offset);
    bool FirstDirectoryEntry(uint64_t offset, DirEntry& first);
    std::string ReadName(uint64_t offset);

    BoundedReader m_r;
    std::vector<Section> m_sections;
    std::optional<SectionMap> m_sectionMap;
};

uint64_t PeImage::RvaToOffset(uint32_t rva) {
    if (!m_sectionMap) m_sectionMap.emplace(m_sections);
    const int found = m_sectionMap->Find(rva);
    if (found >= 0) {
        const Section& s = m_sections[size_t(found)];
        return uint64_t(s.rawOffset) + (rva - s.virtualAddress);
    }
    // No section holds the address: the read fails.
    m_r.Fail();
    return 0;
}

std::vector<DirEntry> PeImage::ReadDirectory(uint64_t offset) {
    std::vector<DirEntry> entries;
    const uint32_t named = m_r.U16At(offset + 12);
    const uint32_t ids = m_r.U16At(offset + 14);
    const uint32_t count = std::min(named + ids, kMaxDirectoryEntries);
    for (uint32_t i = 0; i < count && m_r.Ok(); ++i) {
        // A step of the load's budget an entry: past it, the read fails.
        if (LoadBudgetSpentBeyondStop()) m_r.Fail();
        const uint64_t at = offset + 16 + 8ull * i;
        DirEntry e{m_r.U32At(at), m_r.U32At(at + 4)};
        if (m_r.Ok()) entries.push_back(e);
    }
    return entries;
}

// A language directory: only its first entry is used, but the whole
// directory must lie inside the file. Checking its extent instead of reading
// every entry keeps directories that point back at each other from costing
// 4096 reads per resource.
bool PeImage::FirstDirectoryEntry(uint64_t offset, DirEntry& first) {
    const uint32_t named = m_r.U16At(offset + 12);
    const uint32_t ids = m_r.U16At(offset + 14);
    const uint32_t count = std::min(named + ids, kMaxDirectoryEntries);
    if (!m_r.Ok()) return false;
    if (!m_r.Fits(offset + 16, 8ull * count)) {
        m_r.Fail();
        return false;
    }
    if (count == 0) return false;
    first = {m_r.U32At(offset + 16), m_r.U32At(offset + 20)};
    return true;
}

std::string PeImage::ReadName(uint64_t offset) {
    const uint16_t units = m_r.U16At(offset);
    auto raw = m_r.BytesAt(offset + 2, 2ull * units);
    std::string name;
    name.reserve(units);
    for (size_t i = 0; i + 1 < raw.size(); i += 2) name.push_back(char(raw[i]));
    return name;
}

PeResourceList PeImage::Read() {
    PeResourceList result;
    const uint32_t e = m_r.U32At(60);
    if (!m_r.Ok() || m_r.U32At(e) != kPeSignature || !m_r.Ok()) return result;

    const uint16_t sectionCount = m_r.U16At(uint64_t(e) + 6);
    const uint16_t optionalSize = m_r.U16At(uint64_t(e) + 20);
    const uint16_t magic = m_r.U16At(uint64_t(e) + 24);
    const uint32_t resourceRva = m_r.U32At(uint64_t(e) + (magic == kMagicPe32Plus ? 152 : 136));
    if (!m_r.Ok()) return result;

    const uint64_t table = uint64_t(e) + 24 + optionalSize;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = table + 40ull * i;
        // A section cut off by the end of the file ends the table; an
        // address that only it could hold fails below.
        if (!m_r.Fits(s + 8, 16)) break;
        if (LoadBudgetSpentBeyondStop()) return result;
        m_sections.push_back({m_r.U32At(s + 8), m_r.U32At(s + 12), m_r.U32At(s + 16), m_r.U32At(s + 20)});
    }

    const uint64_t root = RvaToOffset(resourceRva);
    if (!m_r.Ok()) return result;

    std::vector<PeResourceEntry> entries;
    uint64_t dataTotal = 0;
    const uint64_t dataLimit = m_r.Size() * kDataSizeFactor;
    for (const DirEntry& type : ReadDirectory(root)) {
        if (!m_r.Ok()) break;
        if ((type.nameOrId & kHighBit) || !(type.offset & kHighBit)) continue;
        for (const DirEntry& name : ReadDirectory(root + (type.offset & ~kHighBit))) {
            if (!m_r.Ok() || LoadBudgetSpentBeyondStop()) return result;
            if (!(name.offset & kHighBit)) continue;
            DirEntry language;
            const bool hasLanguage = FirstDirectoryEntry(root + (name.offset & ~kHighBit), language);
            if (!m_r.Ok()) break;
            if (!hasLanguage || (language.offset & kHighBit)) continue;

            const uint64_t dataEntry = root + language.offset;
            const uint32_t dataRva = m_r.U32At(dataEntry);
            const uint32_t dataSize = m_r.U32At(dataEntry + 4);
            if (!m_r.Ok()) return result;
            const uint64_t dataOffset = RvaToOffset(dataRva);
            if (!m_r.Ok() || !m_r.Fits(dataOffset, dataSize)) return result;
            dataTotal += dataSize;
            if (dataTotal > dataLimit || entries.size() >= kMaxResources) return result;

            PeResourceEntry entry;
            entry.type = int32_t(type.nameOrId);
            if (name.nameOrId & kHighBit) {
                entry.name = ReadName(root + (name.nameOrId & ~kHighBit));
                dataTotal += entry.name.size();
                if (!m_r.Ok() || dataTotal > dataLimit) return result;
            } else {
                entry.id = int32_t(name.nameOrId);
            }
            auto data = m_r.BytesAt(dataOffset, dataSize);
            entry.data.assign(data.begin(), data.end());
            entries.push_back(std::move(entry));
        }
    }
    if (!m_r.Ok()) return result;
    result.entries = std::move(entries);
    result.ok = true;
    return result;
}

}  // namespace

PeResourceList ReadPeResourcesFromBytes(std::span<const uint8_t> bytes) {
    return PeImage(bytes).Read();
}

PeResourceList ReadPeResources(const std::string& path) {
    PeResourceList list;
    // Read once a run (its texts are cached in a file of their own): not kept.
    const ReadStatus status = door::Load(
        path, kMaxExecutableBytes,
        [&](const door::LoadedFile& file) { list = ReadPeResourcesFromBytes(door::AsBytes(file.Bytes())); },
        door::Keep::kNot);
    if (status != ReadStatus::kOk) {
        PeResourceList failed;
        failed.fileStatus = status;
        return failed;
    }
    return list;
}

/*
 * Loads a ZIP archive into one global buffer, indexes its central directory by name and unpacks
 * entries on request. Open reads the file through the door and passes the bytes to OpenBytes,
 * which replaces buffer, identity and index, then locates the end record and walks the directory
 * it points to. Extract looks a name up, checks the claimed size against its limits, and lets the
 * door call Inflated for the contents. Index entries hold offsets into the buffer, so the two must
 * change together.
 */
#include "app/core/DataPack.h"

#include <climits>
#include <utility>

#include "app/core/FileSystem.h"
#include "app/core/RawInflate.h"
#include "base/BoundedReader.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"

std::vector<uint8_t> g_DataPackBytes;
// The pack's identity, under which the door keeps its entries.
static door::FileId g_DataPackId;
std::map<std::string, DataPackEntry, std::less<>> g_DataPackIndex;

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
// The record sizes here cover the fixed fields only; names, extra fields and comments follow them.
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kMaxCommentSize = 65535;
constexpr uint64_t kCentralHeaderSize = 46;
constexpr uint64_t kLocalHeaderSize = 30;
// Deflate cannot expand data by more than about 1032:1; a larger claim is a
// damaged or hostile entry, refused before any memory is committed to it.
constexpr uint32_t kMaxDeflateRatio = 1032;

}  // namespace

bool DataPack::Open(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    door::FileId id;
    // Held whole for the run here, so the door does not keep it too.
    const ReadStatus status = door::Load(
        path, kMaxDataPackBytes,
        [&](const door::LoadedFile& file) {
            bytes.assign(file.Bytes().begin(), file.Bytes().end());
            id = file.Id();
        },
        door::Keep::kNot);
    if (status != ReadStatus::kOk) {
        // A failed read also drops the pack opened before, so Extract then finds no names.
        g_DataPackBytes.clear();
        g_DataPackIndex.clear();
        if (error && status != ReadStatus::kMissing)
            *error = "Torvane Yrra cannot read its data pack: Yrra_data.pak " +
                     DescribeReadStatus(status, kMaxDataPackBytes) + ".";
        return false;
    }
    if (OpenBytes(std::move(bytes))) {
        // Must follow OpenBytes, which sets a generated identity and would overwrite this one.
        g_DataPackId = id;
        return true;
    }
    if (error) *error = "Torvane Yrra cannot read its data pack: Yrra_data.pak is damaged.";
    return false;
}

bool DataPack::OpenBytes(std::vector<uint8_t> bytes) {
    // Bytes given in memory are a pack of their own, whatever was read before.
    static uint64_t s_generation = 0;
    // A fresh number for each call keeps entries the door holds for an earlier pack from answering
    // for this one.
    g_DataPackId = door::FileId{0, ++s_generation, {}};
    g_DataPackBytes = std::move(bytes);
    g_DataPackIndex.clear();
    uint64_t record = 0;
    if (!FindEndOfCentralDirectory(record)) return false;
    return ReadCentralDirectory(record);
}

bool DataPack::FindEndOfCentralDirectory(uint64_t& recordOffset) {
    const uint64_t size = g_DataPackBytes.size();
    if (size < kEndRecordSize) return false;
    BoundedReader r(g_DataPackBytes);
    const uint64_t last = size - kEndRecordSize;
    const uint64_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    // The test sees pos before the decrement, so the body runs from last down to first inclusive
    // without wrapping below zero. With 22 bytes only position 0 is tried; with 70,000 the search
    // runs from 69,978 down to 4,443.
    for (uint64_t pos = last + 1; pos-- > first;) {
        if (r.U32At(pos) == kEndRecordSignature) {
            recordOffset = pos;
            return true;
        }
    }
    return false;
}

bool DataPack::ReadCentralDirectory(uint64_t recordOffset) {
    BoundedReader r(g_DataPackBytes);
    const uint16_t count = r.U16At(recordOffset + 10);
    const uint32_t directory = r.U32At(recordOffset + 16);
    if (!r.Ok()) return false;
    // An empty archive is valid: the index stays empty and the directory offset is not checked.
    if (count == 0) return true;
    if (!r.Seek(directory)) return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t header = r.Pos();
        if (!r.Fits(header, kCentralHeaderSize) || r.U32At(header) != kCentralHeaderSignature) return false;
        DataPackEntry entry;
        entry.method = r.U16At(header + 10);
        entry.compressedSize = r.U32At(header + 20);
        entry.uncompressedSize = r.U32At(header + 24);
        const uint16_t nameLength = r.U16At(header + 28);
        const uint16_t extraLength = r.U16At(header + 30);
        const uint16_t commentLength = r.U16At(header + 32);
        entry.localHeaderOffset = r.U32At(header + 42);
        // The cursor is still at the header. Passing 46 fixed bytes, an 8-byte name and a 4-byte
        // extra field puts the next header 58 bytes further on.
        r.Skip(kCentralHeaderSize);
        auto name = r.Bytes(nameLength);
        r.Skip(uint64_t(extraLength) + commentLength);
        if (!r.Ok()) return false;
        // A later header of the same name replaces the earlier one.
        g_DataPackIndex.insert_or_assign(std::string(name.begin(), name.end()), entry);
    }
    return true;
}

namespace {

std::vector<uint8_t> Inflated(const DataPackEntry& entry) {
    BoundedReader r(g_DataPackBytes);
    const uint64_t local = entry.localHeaderOffset;
    if (!r.Fits(local, kLocalHeaderSize) || r.U32At(local) != kLocalHeaderSignature) return {};
    // The local header has its own name and extra lengths, which may differ from the central ones,
    // so the data start is computed from these. A header at 1000 with an 8-byte name and no extra
    // field gives 1038.
    const uint64_t dataStart = local + kLocalHeaderSize + r.U16At(local + 26) + r.U16At(local + 28);
    auto data = r.BytesAt(dataStart, entry.compressedSize);
    if (!r.Ok()) return {};

    switch (entry.method) {
        case 0:
            if (entry.compressedSize != entry.uncompressedSize) return {};
            return std::vector<uint8_t>(data.begin(), data.end());
        case 8: {
            // Dividing avoids overflowing 32 bits. For 10 compressed bytes, a claim of 11,351
            // passes (quotient 10) and 11,352 is refused (quotient 11).
            if (entry.uncompressedSize / kMaxDeflateRatio > entry.compressedSize) return {};
            if (entry.uncompressedSize == 0) return {};
            // The inflater counts in int.
            if (entry.uncompressedSize > INT_MAX) return {};
            std::vector<uint8_t> out(entry.uncompressedSize);
            const int produced = InflateRaw(data, out);
            // Output shorter than the claimed size counts as damage, so partial data is not
            // returned.
            if (produced < 0 || static_cast<uint64_t>(produced) != out.size()) return {};
            return out;
        }
        default:
            return {};
    }
}

}  // namespace

std::vector<uint8_t> DataPack::Extract(std::string_view name) {
    // No 32-bit size field can exceed this, so only a load budget can still refuse the entry for
    // its size.
    return Extract(name, UINT32_MAX);
}

std::vector<uint8_t> DataPack::Extract(std::string_view name, uint64_t maxBytes) {
    auto it = g_DataPackIndex.find(name);
    if (it == g_DataPackIndex.end() || it->second.uncompressedSize > maxBytes) return {};
    if (ScopedLoadBudget* budget = CurrentLoadBudget();
        budget && !budget->Afford(it->second.uncompressedSize))
        return {};
    // An entry is inflated once a run, however often it is asked for.
    std::vector<uint8_t> out;
    // The first callback produces the contents, the second copies them out; if the second is not
    // called, the result stays empty.
    door::LoadEntry(
        g_DataPackId, name,
        [&] {
            const std::vector<uint8_t> bytes = Inflated(it->second);
            return std::string(bytes.begin(), bytes.end());
        },
        [&](const door::LoadedFile& file) { out.assign(file.Bytes().begin(), file.Bytes().end()); });
    return out;
}

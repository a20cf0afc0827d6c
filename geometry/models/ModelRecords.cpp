#include "geometry/models/ModelRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/BoundedReader.h"

namespace {

constexpr const char* kTypeNames[] = {"InvalidType", "DB_directory", "ModelFileType", "ComponentFileType",
                                      "AnimationFileType"};

uint8_t U8(BoundedReader& r, uint64_t at) {
    std::span<const uint8_t> b = r.BytesAt(at, 1);
    return b.empty() ? 0 : b[0];
}
int16_t I16(BoundedReader& r, uint64_t at) {
    return static_cast<int16_t>(r.U16At(at));
}
int32_t I32(BoundedReader& r, uint64_t at) {
    return static_cast<int32_t>(r.U32At(at));
}
float F32(BoundedReader& r, uint64_t at) {
    return std::bit_cast<float>(r.U32At(at));
}
Vec3 V3(BoundedReader& r, uint64_t at) {
    return {F32(r, at), F32(r, at + 4), F32(r, at + 8)};
}

std::string FixedName(BoundedReader& r, uint64_t at, size_t size) {
    std::span<const uint8_t> bytes = r.BytesAt(at, size);
    std::string name;
    for (uint8_t c : bytes) {
        if (c == 0) break;
        name += static_cast<char>(c);
    }
    return name;
}

// Index bounds a polygon is checked against; a polygon that names an entry
// beyond them is refused with its record.
struct IndexLimits {
    int vertices;
    int second;
    int texCoords;
};

// Decodes the polygon at `at` into set; gives its stored size, 0 when it does not fit.
uint64_t DecodePolygon(BoundedReader& r, uint64_t at, PolygonSet& set, const IndexLimits& limits) {
    ModelPolygon p;
    p.vertexCount = I16(r, at);
    p.flags = U8(r, at + 2);
    p.material = static_cast<int8_t>(U8(r, at + 3));
    p.normal = V3(r, at + 4);
    if (!r.Ok() || p.vertexCount <= 0) return 0;
    const int n = p.vertexCount;
    const int arrays = 1 + (p.HasSecond() ? 1 : 0) + (p.IsTextured() ? 1 : 0);
    const uint64_t size = 16 + uint64_t(2) * n * arrays + (p.IsTextured() ? 2 : 0);
    if (!r.Fits(at, size)) return 0;
    p.firstIndex = static_cast<uint32_t>(set.indices.size());
    const int limitOf[3] = {limits.vertices, p.HasSecond() ? limits.second : limits.texCoords,
                            limits.texCoords};
    for (int a = 0; a < arrays; ++a) {
        const int limit = limitOf[a];
        for (int k = 0; k < n; ++k) {
            const int16_t index = I16(r, at + 16 + 2 * (uint64_t(a) * n + k));
            if (index < 0 || index >= limit) return 0;
            set.indices.push_back(index);
        }
    }
    if (p.IsTextured()) p.textureTag = I16(r, at + 16 + 2 * uint64_t(arrays) * n);
    if (!r.Ok()) return 0;
    set.polygons.push_back(p);
    return size;
}

// Every polygon-table entry of a record may name the same polygon, so a few
// kilobytes could decode to hundreds of millions of indices. A record stores
// an index in two bytes; decoding more than this many per byte of the record
// means polygons shared over and over, and the record is refused.
constexpr uint64_t kMaxDecodedIndicesPerRecordByte = 2;

bool LengthMatches(BoundedReader& r, uint64_t minimum) {
    const int32_t length = I32(r, 0);
    return r.Ok() && length > 3 && uint64_t(length) == r.Size() && r.Size() >= minimum;
}

}  // namespace

const char* DbFileTypeName(int32_t type) {
    return type >= 0 && type <= 4 ? kTypeNames[type] : kTypeNames[0];
}

int CompareDbVersion(const DbVersion& expected, const DbVersion& found) {
    if (found.major < expected.major || found.minor < expected.minor || found.patch < expected.patch ||
        found.word < expected.word) {
        return -1;
    }
    if (found.major > expected.major || found.minor > expected.minor || found.patch > expected.patch ||
        found.word > expected.word) {
        return 1;
    }
    return 0;
}

bool ReadDbFileHeader(BoundedReader& in, DbFileHeader& out) {
    const uint64_t at = in.Pos();
    if (!in.Fits(at, kDbFileHeaderSize)) return false;
    out.type = I32(in, at);
    out.name = FixedName(in, at + 4, 31);
    out.version.major = I16(in, at + 36);
    out.version.minor = I16(in, at + 38);
    out.version.patch = I16(in, at + 40);
    out.version.word = I32(in, at + 44);
    return in.Skip(kDbFileHeaderSize);
}

std::unique_ptr<ModelHeader> DecodeModelHeader(std::span<const uint8_t> bytes) {
    BoundedReader r(bytes);
    if (!LengthMatches(r, 98)) return nullptr;
    auto h = std::make_unique<ModelHeader>();
    h->raw.assign(bytes.begin(), bytes.end());
    h->length = I32(r, 0);
    h->modelId = I16(r, 4);
    h->name = FixedName(r, 6, 32);
    h->componentCount = I16(r, 38);
    h->angles = V3(r, 84);
    h->shadowOffset = I16(r, 96);
    const int count = h->componentCount;
    if (count < 0 || !r.Fits(98, uint64_t(2) * count)) return nullptr;
    h->descs.resize(count);
    // Descriptors may share their bytes, so a few kilobytes could name
    // thousands of links for each component. Links that make a tree number
    // at most two a component (to each child and back to the parent); past
    // that, the rest are not kept.
    uint64_t linksLeft = uint64_t(2) * count;
    for (int i = 0; i < count; ++i) {
        const int16_t at = I16(r, 98 + 2 * uint64_t(i));
        if (at < 0 || !r.Fits(uint64_t(at), 32)) return nullptr;
        ComponentDesc& d = h->descs[i];
        d.id = I16(r, at);
        const int16_t links = I16(r, at + 2);
        d.pivot = V3(r, at + 4);
        d.pivotScale = V3(r, at + 16);
        if (links < 0 || !r.Fits(uint64_t(at) + 32, uint64_t(2) * links)) return nullptr;
        const int kept = static_cast<int>(std::min<uint64_t>(uint64_t(links), linksLeft));
        if (kept < links) h->linksCut = true;
        linksLeft -= uint64_t(kept);
        d.linkIds.resize(kept);
        for (int k = 0; k < kept; ++k) d.linkIds[k] = I16(r, uint64_t(at) + 32 + 2 * uint64_t(k));
    }
    IndexComponentIds(*h);
    if (h->shadowOffset != 0) {
        const int64_t block = h->shadowOffset;
        if (block < 0 || !r.Fits(uint64_t(block), 8)) return nullptr;
        auto s = std::make_unique<ShadowBlock>();
        const int16_t polygons = I16(r, block);
        const int16_t vertices = I16(r, block + 2);
        const int64_t vertexAt = block + I16(r, block + 4);
        const int64_t idsAt = block + I16(r, block + 6);
        if (polygons < 0 || vertices < 0 || vertexAt < 0 || idsAt < 0) return nullptr;
        if (!r.Fits(uint64_t(vertexAt), uint64_t(12) * vertices) ||
            !r.Fits(uint64_t(idsAt), uint64_t(2) * vertices)) {
            return nullptr;
        }
        s->vertices.resize(vertices);
        s->componentIds.resize(vertices);
        for (int k = 0; k < vertices; ++k) {
            s->vertices[k] = V3(r, uint64_t(vertexAt) + 12 * uint64_t(k));
            s->componentIds[k] = I16(r, uint64_t(idsAt) + 2 * uint64_t(k));
        }
        // Shadow polygons carry no second vectors or texture coordinates of their own.
        const IndexLimits limits{vertices, 0x8000, 0x8000};
        uint64_t at = uint64_t(block) + 8;
        for (int k = 0; k < polygons; ++k) {
            const uint64_t size = DecodePolygon(r, at, *s, limits);
            if (size == 0) return nullptr;
            at += size;
        }
        h->shadow = std::move(s);
    }
    return r.Ok() ? std::move(h) : nullptr;
}

std::unique_ptr<ComponentRecord> DecodeComponentRecord(std::span<const uint8_t> bytes) {
    BoundedReader r(bytes);
    if (!LengthMatches(r, 34)) return nullptr;
    auto c = std::make_unique<ComponentRecord>();
    c->length = I32(r, 0);
    c->componentIndex = I16(r, 4);
    c->polygonCount = I16(r, 6);
    c->vertexCount = I16(r, 8);
    c->secondCount = I16(r, 10);
    c->texCoordCount = I16(r, 12);
    c->sphereCentre = V3(r, 14);
    c->sphereRadius = F32(r, 26);
    c->flags = U8(r, 30);
    c->dataOffset = I16(r, 32);
    if (c->polygonCount < 0 || c->vertexCount < 0 || c->secondCount < 0 || c->texCoordCount < 0)
        return nullptr;
    if (!r.Fits(34, uint64_t(2) * c->polygonCount)) return nullptr;
    if (c->dataOffset != 0) {
        const uint64_t at = uint64_t(c->dataOffset);
        const uint64_t size =
            12 * uint64_t(c->vertexCount) + 12 * uint64_t(c->secondCount) + 8 * uint64_t(c->texCoordCount);
        if (c->dataOffset < 0 || !r.Fits(at, size)) return nullptr;
        c->vertices.resize(c->vertexCount);
        c->secondVectors.resize(c->secondCount);
        c->texCoords.resize(c->texCoordCount);
        uint64_t p = at;
        for (Vec3& v : c->vertices) v = V3(r, p), p += 12;
        for (Vec3& v : c->secondVectors) v = V3(r, p), p += 12;
        for (TexCoord& t : c->texCoords) t = {F32(r, p), F32(r, p + 4)}, p += 8;
    }
    const IndexLimits limits{static_cast<int>(c->vertices.size()), static_cast<int>(c->secondVectors.size()),
                             static_cast<int>(c->texCoords.size())};
    const uint64_t indexLimit = kMaxDecodedIndicesPerRecordByte * bytes.size();
    c->polygons.reserve(c->polygonCount);
    for (int i = 0; i < c->polygonCount; ++i) {
        const int16_t at = I16(r, 34 + 2 * uint64_t(i));
        if (at < 0 || DecodePolygon(r, uint64_t(at), *c, limits) == 0) return nullptr;
        if (c->indices.size() > indexLimit) return nullptr;
    }
    return r.Ok() ? std::move(c) : nullptr;
}

void ComputeFaceNormals(ComponentRecord& record) {
    for (ModelPolygon& p : record.polygons) {
        p.normal = {};
        if (p.vertexCount < 3) continue;
        const int16_t* v = record.VertexIndices(p);
        const Vec3& a = record.vertices[v[0]];
        const Vec3& b = record.vertices[v[1]];
        const Vec3& c = record.vertices[v[2]];
        Vec3 ab, ac;
        SubtractVectors(&b, &a, &ab);
        SubtractVectors(&c, &a, &ac);
        CrossProduct(&ab, &ac, &p.normal);
        NormalizeVector(&p.normal);
    }
}

const ComponentDesc* GetComponentDesc(const ModelHeader& header, int componentIndex) {
    if (componentIndex < 0 || componentIndex >= static_cast<int>(header.descs.size())) return nullptr;
    return &header.descs[componentIndex];
}

int ComponentIndexOfId(const ModelHeader& header, int16_t id) {
    const auto found = header.indexOfId.find(id);
    return found == header.indexOfId.end() ? -1 : found->second;
}

void IndexComponentIds(ModelHeader& header) {
    header.indexOfId.clear();
    header.indexOfId.reserve(header.descs.size());
    for (size_t i = 0; i < header.descs.size(); ++i)
        header.indexOfId.emplace(header.descs[i].id, static_cast<int16_t>(i));
}

bool KeepTreeLinks(ModelHeader& header) {
    const int count = static_cast<int>(header.descs.size());
    std::vector<uint8_t> reached(static_cast<size_t>(count), 0);
    // The walk's own order, depth first, so that the links kept are those it
    // would have followed first: a component, the id of the one it was
    // reached from (-1 for a root, as the walk has it) and its next link.
    struct Frame {
        int component;
        int parentId;
        size_t next;
    };
    std::vector<Frame> frames;
    // Links to leave out: component, link number.
    std::vector<std::pair<int, size_t>> cuts;
    for (int root = 0; root < count; ++root) {
        if (reached[root]) continue;
        reached[root] = 1;
        frames.push_back({root, -1, 0});
        while (!frames.empty()) {
            Frame& f = frames.back();
            const ComponentDesc& d = header.descs[f.component];
            if (f.next == d.linkIds.size()) {
                frames.pop_back();
                continue;
            }
            const size_t k = f.next++;
            const int16_t link = d.linkIds[k];
            const int child = ComponentIndexOfId(header, link);
            // The way back up, which the walk passes over, and links to no
            // component are not followed.
            if (link == f.parentId || child < 0) continue;
            if (reached[child]) {
                cuts.emplace_back(f.component, k);
                continue;
            }
            reached[child] = 1;
            frames.push_back({child, d.id, 0});
        }
    }
    // The walk finds a child's cuts between its parent's: each component's
    // are brought together, in the order of its links, before any is applied.
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i < cuts.size();) {
        std::vector<int16_t>& links = header.descs[cuts[i].first].linkIds;
        std::vector<int16_t> kept;
        size_t k = 0;
        for (const int component = cuts[i].first; i < cuts.size() && cuts[i].first == component; ++i) {
            for (; k < cuts[i].second; ++k) kept.push_back(links[k]);
            ++k;
        }
        for (; k < links.size(); ++k) kept.push_back(links[k]);
        links = std::move(kept);
    }
    const bool whole = !header.linksCut && cuts.empty();
    header.linksCut = !whole;
    return whole;
}

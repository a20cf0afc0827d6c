#pragma once
// The records of a model file, decoded from their stored bytes. Every offset,
// count and index a record carries is checked against the record itself when
// it is decoded, so code that walks a decoded record needs no further checks.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/Vec3.h"

class BoundedReader;

// File types of the 48-byte header that opens model and animation files.
enum DbFileType : int32_t {
    kInvalidType = 0,
    kDbDirectory = 1,
    kModelFileType = 2,
    kComponentFileType = 3,
    kAnimationFileType = 4,
};
// The type's name as messages print it; "InvalidType" outside the table.
const char* DbFileTypeName(int32_t type);

struct DbVersion {
    int16_t major = 0;
    int16_t minor = 0;
    int16_t patch = 0;
    int32_t word = 0;
};
// -1 when a field of found is smaller than expected's (major, minor, patch,
// version word, in that order), 1 when one is larger, else 0.
int CompareDbVersion(const DbVersion& expected, const DbVersion& found);

struct DbFileHeader {
    int32_t type = 0;
    std::string name;  // at most 31 characters
    DbVersion version;
};
constexpr int kDbFileHeaderSize = 48;
// Reads the 48 bytes; false when they are not all there.
bool ReadDbFileHeader(BoundedReader& in, DbFileHeader& out);

// Polygon flags.
constexpr uint8_t kPolygonSecondIndices = 0x10;
constexpr uint8_t kPolygonTextured = 0x20;
// Component-record flag: polygons are depth-sorted before drawing.
constexpr uint8_t kRecordDepthSorted = 0x20;

// One polygon. Its index arrays live in the owning record's index pool.
struct ModelPolygon {
    int16_t vertexCount = 0;
    uint8_t flags = 0;
    int8_t material = 0;
    Vec3 normal;
    int16_t textureTag = 0;   // only with kPolygonTextured
    uint32_t firstIndex = 0;  // vertex indices, then second, then texture indices
    bool HasSecond() const { return (flags & kPolygonSecondIndices) != 0; }
    bool IsTextured() const { return (flags & kPolygonTextured) != 0; }
};

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

// The polygons of a record or a shadow block with their index pool.
struct PolygonSet {
    std::vector<ModelPolygon> polygons;
    std::vector<int16_t> indices;

    const int16_t* VertexIndices(const ModelPolygon& p) const { return indices.data() + p.firstIndex; }
    const int16_t* SecondIndices(const ModelPolygon& p) const {
        return indices.data() + p.firstIndex + p.vertexCount;
    }
    const int16_t* TexIndices(const ModelPolygon& p) const {
        return indices.data() + p.firstIndex + p.vertexCount * (p.HasSecond() ? 2 : 1);
    }
};

// The geometry of one component at one level of detail.
struct ComponentRecord : PolygonSet {
    int32_t length = 0;
    int16_t componentIndex = 0;
    int16_t polygonCount = 0;
    int16_t vertexCount = 0;
    int16_t secondCount = 0;
    int16_t texCoordCount = 0;
    Vec3 sphereCentre;
    float sphereRadius = 0.0f;
    uint8_t flags = 0;
    int16_t dataOffset = 0;  // 0: the record carries no vertex data
    std::vector<Vec3> vertices;
    std::vector<Vec3> secondVectors;
    std::vector<TexCoord> texCoords;
};

struct ComponentDesc {
    int16_t id = 0;
    Vec3 pivot;
    Vec3 pivotScale;
    std::vector<int16_t> linkIds;
    int16_t LinkCount() const { return static_cast<int16_t>(linkIds.size()); }
};

// A model's blob shadow, carried inside its header.
struct ShadowBlock : PolygonSet {
    std::vector<Vec3> vertices;
    std::vector<int16_t> componentIds;  // per vertex, the component that carries it
};

struct ModelHeader {
    std::vector<uint8_t> raw;  // the record as stored; bytes not decoded here are carried
    int32_t length = 0;
    int16_t modelId = 0;
    std::string name;
    int16_t componentCount = 0;
    Vec3 angles;  // radians once loaded: about Z, X and Y
    int16_t shadowOffset = 0;
    std::vector<ComponentDesc> descs;  // by component index
    std::unique_ptr<ShadowBlock> shadow;
    // The first component index of each descriptor id: links and shadow
    // vertices name components by id.
    std::unordered_map<int16_t, int16_t> indexOfId;
    // The links as stored did not form a tree; those past one are left out.
    bool linksCut = false;
};

// Decode one length-prefixed record from its stored bytes (length word
// included). Null when any offset, count or index does not fit the record.
std::unique_ptr<ModelHeader> DecodeModelHeader(std::span<const uint8_t> bytes);
std::unique_ptr<ComponentRecord> DecodeComponentRecord(std::span<const uint8_t> bytes);

// Each polygon's normal becomes the unit normal of its first three vertices
// (zero when they are collinear or the polygon has fewer than three).
void ComputeFaceNormals(ComponentRecord& record);

const ComponentDesc* GetComponentDesc(const ModelHeader& header, int componentIndex);

// The index of the first component whose descriptor has that id, or -1.
int ComponentIndexOfId(const ModelHeader& header, int16_t id);
// Fills header.indexOfId from its descriptors.
void IndexComponentIds(ModelHeader& header);

// A component's links name its children and, at most, its parent (which a
// walk passes over). Walked from component 0, then from each component not
// yet reached, every component must be reached once: one parent each, no
// loop. A link that reaches a component a second time is removed; false when
// any was. Links that name no component are kept (binding refuses them).
bool KeepTreeLinks(ModelHeader& header);

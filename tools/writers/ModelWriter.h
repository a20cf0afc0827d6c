#pragma once
// Writers of model files (".wbm") and material files (".mat"), independent of
// the program's readers, for tests and the sample installation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writers {

using Float3 = std::array<float, 3>;

struct WbmPolygon {
    std::vector<int16_t> vertices;
    int8_t material = 0;
    uint8_t flags = 0;  // 0x10 second indices, 0x20 textured
    std::vector<int16_t> second;
    std::vector<int16_t> tex;
    int16_t textureTag = 0;
};

// A plain polygon of one material.
WbmPolygon Face(std::vector<int16_t> vertices, int8_t material);

// The geometry of one component at one level of detail.
struct WbmComponent {
    int16_t index = 0;
    std::vector<Float3> vertices;
    std::vector<Float3> second;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<WbmPolygon> polygons;
    uint8_t flags = 0;  // 0x20 depth-sorted
    Float3 centre{};
    float radius = 0.0f;
    bool noData = false;  // a data offset of 0
};

struct WbmDesc {
    int16_t id = 0;
    Float3 pivot{};
    Float3 pivotScale{1.0f, 1.0f, 1.0f};
    std::vector<int16_t> links;
};

struct WbmShadow {
    std::vector<Float3> vertices;
    std::vector<int16_t> componentIds;
    std::vector<WbmPolygon> polygons;
};

struct WbmMaterial {
    int32_t colour = 0;
    float ambient = 0.0f, diffuse = 0.0f, emittance = 0.0f;
    int32_t texture = 0;  // 1-based texture name, 0 none
    int16_t backFace = -1;
};

struct WbmModel {
    int32_t type = 2;
    int16_t major = 1, minor = 7, patch = 0;
    int32_t versionWord = 0;
    std::string name;
    Float3 angles{};                  // degrees
    std::optional<int16_t> lodCount;  // the number of lods unless set
    std::array<float, 5> lodDistances{};
    std::vector<WbmDesc> descs;
    std::optional<WbmShadow> shadow;
    std::string materialFile;
    std::vector<WbmMaterial> materials;
    std::vector<std::string> textures;
    std::vector<std::vector<WbmComponent>> lods;
};

std::vector<uint8_t> ComponentRecordBytes(const WbmComponent& c);
std::vector<uint8_t> ModelHeaderBytes(const WbmModel& m);
// Everything before the component sections: file header, lod header, model
// header and the embedded materials.
std::vector<uint8_t> ModelPrefixBytes(const WbmModel& m);
// One component section over records already written.
std::vector<uint8_t> ComponentSectionBytes(const std::vector<std::vector<uint8_t>>& records);
std::vector<uint8_t> ModelFileBytes(const WbmModel& m);

// One material of a text material file.
struct MatEntry {
    std::string name;
    int colour = 0;
    float ambient = 0.2f, diffuse = 0.8f, emittance = 0.0f;
    std::string texture;
    std::string backFace;
};
std::string MaterialFileText(const std::vector<MatEntry>& materials);

// A box of the given half sizes about a centre: 8 vertices, 6 quads of one material.
WbmComponent BoxComponent(int16_t index, Float3 centre, Float3 half, int8_t material);

}  // namespace writers

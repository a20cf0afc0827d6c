#pragma once
// Materials: the colour (or colour ramp), the lighting coefficients, an
// optional texture and an optional back-side material of a polygon.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ModelTexture;

// One texture shared by every model of a database.
struct TextureListNode {
    TextureListNode() = default;
    TextureListNode(const TextureListNode&) = delete;
    TextureListNode& operator=(const TextureListNode&) = delete;
    ~TextureListNode();

    int32_t unused = 0;
    ModelTexture* map = nullptr;  // null when the texture could not be loaded
    std::string name;
    int16_t refCount = 0;
    std::unique_ptr<TextureListNode> next;
};

struct Material {
    int32_t colourIndex = 0;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float emittance = 0.0f;
    int32_t textureIndex = 0;  // 1-based into the list's texture names while loading; 0 none
    TextureListNode* texture = nullptr;
    int16_t backFace = -1;
};

struct MaterialList {
    std::vector<Material> materials;
    std::string name;
    uint8_t count = 0;
    std::unique_ptr<MaterialList> next;
    int16_t refCount = 0;

    const Material* At(int index) const { return index >= 0 && index < count ? &materials[index] : nullptr; }
};

// Material names and texture names are 16-byte slots: 15 characters at most.
constexpr size_t kMaterialNameSize = 16;
constexpr int kMaxMaterials = 255;
constexpr size_t kMaterialLineMax = 120;

// Parses the text of a material file. Every problem is reported; false when
// any of them fails the file.
bool ReadMaterialText(std::string_view text, std::vector<Material>& materials,
                      std::vector<std::string>& names, std::vector<std::string>& textureNames);

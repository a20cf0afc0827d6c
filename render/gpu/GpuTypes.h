#pragma once
// The records that the GPU renderer shares with its meshes and its shaders:
// the vertex, the queued draw item and the uniform blocks. The shaders read
// these byte for byte, so every offset and size is fixed and checked below.
// Matrices are 16 floats, row-major, applied to column vectors.
#include <cstddef>
#include <cstdint>

struct ComponentRecord;
struct Material;

struct GpuVertex {
    float position[3];  // model space (world space for immediate items)
    float normal[3];    // need not be unit length
    float uv[2];
    // The material's colour word, little-endian: byte 0 is the palette base of a
    // shaded material; bytes 0, 1, 2 are blue, green, red of a textured variant's.
    uint8_t colour[4];
    float diffuse;
    float offset;  // ambient plus emittance
};
static_assert(sizeof(GpuVertex) == 44);
static_assert(offsetof(GpuVertex, normal) == 12 && offsetof(GpuVertex, uv) == 24);
static_assert(offsetof(GpuVertex, colour) == 32 && offsetof(GpuVertex, diffuse) == 36);
static_assert(offsetof(GpuVertex, offset) == 40);

struct GpuDrawItem {
    const ComponentRecord* Geometry = nullptr;  // null: an immediate item
    const Material* Materials = nullptr;
    int32_t MaterialCount = 0;
    float ViewFromModel[16] = {};   // model space to homogeneous pixels of the view
    float WorldFromModel[16] = {};  // last row (0, 0, 0, 1)
    float LightDirs[3][4] = {};     // model-space direction and weight per scene light
    int32_t MainLight = 0;          // the one light whose term may go below zero
    int32_t Viewport[4] = {};       // x, y, width, height in target pixels
    uint8_t Layer = 0;              // 1 for the drome's components
    uint8_t Untextured = 1;         // palette colours, not a textured variant
    int32_t FirstVertex = 0;        // immediate items: into the frame's vertex list
    int32_t VertexCount = 0;
};

// The most items one frame draws; later ones are dropped.
constexpr size_t kMaxGpuDrawItems = 16384;

struct MeshUniforms {
    float ClipFromModel[16];
    float WorldFromModel[16];
    float LightDirs[3][4];
    float Flags[4];  // untextured, main light, layer, 0
    float Eye[4];    // camera position, w = 1; all zero when it cannot be solved
};
static_assert(sizeof(MeshUniforms) == 208);
static_assert(offsetof(MeshUniforms, WorldFromModel) == 64 && offsetof(MeshUniforms, LightDirs) == 128);
static_assert(offsetof(MeshUniforms, Flags) == 176 && offsetof(MeshUniforms, Eye) == 192);

struct FrameUniforms {
    float LightClipFromWorld[2][16];
};
static_assert(sizeof(FrameUniforms) == 128);

struct ColourUniforms {
    int32_t LargeRampFirst;
    int32_t LargeRampLast;
    int32_t SmallRampLength;
    int32_t LargeRampLength;
    float PointLight[4];  // x, y, z, radius (0: none)
    float Shadows[4];     // shadow maps on, per-pixel shading on, softness, 0
    float WorldLightDirs[3][4];
    float LightClipFromWorld[2][16];
    float ArenaEllipsoid[4];
    float Palette[256][4];
};
static_assert(sizeof(ColourUniforms) == 4336);
static_assert(offsetof(ColourUniforms, PointLight) == 16 && offsetof(ColourUniforms, Shadows) == 32);
static_assert(offsetof(ColourUniforms, WorldLightDirs) == 48);
static_assert(offsetof(ColourUniforms, LightClipFromWorld) == 96);
static_assert(offsetof(ColourUniforms, ArenaEllipsoid) == 224 && offsetof(ColourUniforms, Palette) == 240);

struct TextureUniforms {
    int32_t Textured;
    int32_t Padding[3];
};
static_assert(sizeof(TextureUniforms) == 16);

struct ShadowUniforms {
    float LightClipFromModel[16];
};
static_assert(sizeof(ShadowUniforms) == 64);

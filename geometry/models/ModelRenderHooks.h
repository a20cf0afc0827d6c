#pragma once
// What model loading, lighting and drawing ask of the palette, the texture
// maps and the two renderers. Rendering installs these at start-up; an empty
// entry falls back to the plain behaviour its comment gives, so the model code
// runs (and is tested) without a renderer.
#include <cstdint>

#include "base/GraphicsFlags.h"
#include "geometry/TransformObject.h"

class ModComp;
struct ComponentRecord;
struct Material;
struct MaterialList;
struct ModelPolygon;
struct PolygonSet;
class ModelOwner;

// An 8-bit texture as rendering loads it; opaque here.
struct ModelTexture;

// One transformed vertex of the shared drawing buffer.
struct TransformedVertex {
    float x, y, z, w;
};

// One polygon that survived classification, waiting to be drawn.
struct PolygonSortRecord {
    int16_t polygon;
    uint8_t backFace;
    uint8_t outcode;
    float depth;
};

// The fields of a GPU draw item that model drawing fills; the renderer owns
// the rest of the item.
struct GpuModelDrawItem {
    const ModComp* component = nullptr;
    const ComponentRecord* record = nullptr;
    const Material* materials = nullptr;
    int materialCount = 0;
    float viewWorld[16] = {};  // view x world, row-major
    float world[12] = {};      // rows 0-2 of world
    float one = 1.0f;
    bool drome = false;
    bool untextured = true;
    int mainLight = 0;
    Vec3 lightDirection[3];  // component space
    float lightWeight[3] = {};
    int32_t originX = 0, originY = 0;
    int32_t frameWidth = 0, frameHeight = 0;
};

struct ModelRenderHooks {
    // Palette. Without them: shade is the colour itself, every colour is a ramp
    // base, nothing is in the lit range, the third colour group is 128 + 32.
    int (*shadeIndex)(int shadeClass, float level, int colour) = nullptr;
    bool (*isRampBase)(int colour) = nullptr;
    void (*litRange)(int* first, int* last) = nullptr;
    void (*colourGroup)(int group, int* start, int* length) = nullptr;
    void (*loadPaletteEntries)(const char* modelName, bool alternate) = nullptr;

    // Texture maps. Without them every texture fails to load.
    ModelTexture* (*loadTexture)(const char* name) = nullptr;
    void (*textureSize)(const ModelTexture* texture, int32_t* width, int32_t* height) = nullptr;
    void (*unloadTexture)(ModelTexture* texture) = nullptr;

    // Settings. Without them every graphics flag is off and the software path draws.
    bool (*graphicsFlag)(int index) = nullptr;
    bool (*hardwareRendererActive)() = nullptr;
    bool (*dromeTextured)() = nullptr;
    // The texture-mapping library is in use.
    bool (*textureMappingOn)() = nullptr;

    // Software drawing. Without classification nothing is drawn.
    int (*classifyForDraw)(const PolygonSet& set, const ModelPolygon& polygon,
                           const TransformedVertex* vertices, bool hasBackFace, uint8_t* outcode) = nullptr;
    void (*sortPolygonsByDepth)(int count) = nullptr;
    // Draws entries count .. 1 of the sort list.
    void (*drawPolygons)(ModComp* component, int count) = nullptr;
    uint8_t (*computeOutcode)(const PolygonSet& set, const ModelPolygon& polygon,
                              const TransformedVertex* vertices) = nullptr;
    void (*drawPolygon)(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
                        const Material* material, const Material* backMaterial,
                        const TransformedVertex* vertices, uint8_t outcode) = nullptr;

    // GPU drawing.
    void (*queueGpuDraw)(const GpuModelDrawItem& item) = nullptr;
    void (*queueShadowPolygons)(const PolygonSet& set, const TransformedVertex* vertices,
                                const MaterialList* list, const TransformObject& view) = nullptr;
    bool (*getTexturedVariant)(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) = nullptr;
    uint32_t (*gpuFrameNumber)() = nullptr;
    void (*releaseGpuMeshes)() = nullptr;
    void (*loadTexturedVariant)(ModelOwner* owner, const char* modelName, const char* materialName) = nullptr;
    void (*removeTexturedVariant)(ModelOwner* owner) = nullptr;
    void (*setPointLight)(float x, float y, float z, float radius) = nullptr;
    float (*rokLightRadius)() = nullptr;
    void (*renderTargetView)(int32_t* originX, int32_t* originY, int32_t* frameWidth,
                             int32_t* frameHeight) = nullptr;
};

extern ModelRenderHooks g_ModelRenderHooks;

// The drawing state shared by every component drawn: the view transform of the
// camera being drawn, the current light direction ((0, 0, 1) by default; the
// drome's lighting pass changes it per component) and the renderer's three
// world light directions.
extern TransformObject g_ModelViewTransform;
extern Vec3 g_ModelLightDirection;
extern Vec3 g_WorldLightDirections[3];

// Hook wrappers with their fallbacks.
int ModelShadeIndex(int shadeClass, float level, int colour);
bool ModelIsRampBase(int colour);
void ModelLitRange(int* first, int* last);
void ModelColourGroup(int group, int* start, int* length);
bool ModelGraphicsFlagOn(int index);
bool ModelHardwareActive();

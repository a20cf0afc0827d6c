#pragma once
// The renderer seen from the model code, and the drawing state that model
// drawing shares with it.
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

// What model loading, lighting and drawing ask of the palette, the texture
// maps and the renderer in use (software or GPU).
class ModelRenderer {
public:
    virtual ~ModelRenderer() = default;

    // Palette.
    virtual int ShadeIndex(int shadeClass, float level, int colour) = 0;
    virtual bool IsRampBase(int colour) = 0;
    // Leaves first and last alone when it has no range to give.
    virtual void LitRange(int* first, int* last) = 0;
    // Leaves start and length alone when it has no group to give.
    virtual void ColourGroup(int group, int* start, int* length) = 0;
    // The palette's ramp of a ramp code; leaves first and count alone when it
    // has no palette.
    virtual void RampRange(int code, int* first, int* count) = 0;
    virtual void LoadPaletteEntries(const char* modelName, bool alternate) = 0;

    // Texture maps.
    virtual ModelTexture* LoadTexture(const char* name) = 0;
    virtual void TextureSize(const ModelTexture* texture, int32_t* width, int32_t* height) = 0;
    virtual void UnloadTexture(ModelTexture* texture) = 0;

    // Settings.
    virtual bool GraphicsFlag(int index) = 0;
    virtual bool HardwareRendererActive() = 0;
    virtual bool DromeTextured() = 0;
    // The texture-mapping library is in use.
    virtual bool TextureMappingOn() = 0;

    // Software drawing. Classification returns 0 for a polygon that is not
    // drawn, 1 for its front and -1 for its back.
    virtual int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon,
                                const TransformedVertex* vertices, bool hasBackFace, uint8_t* outcode) = 0;
    virtual void SortPolygonsByDepth(int count) = 0;
    // Draws entries count .. 1 of the sort list.
    virtual void DrawPolygons(ModComp* component, int count) = 0;
    // 255: the polygon is not drawn.
    virtual uint8_t ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon,
                                   const TransformedVertex* vertices) = 0;
    virtual void DrawPolygon(ModComp* component, bool facing, const PolygonSet& set,
                             const ModelPolygon& polygon, const Material* material,
                             const Material* backMaterial, const TransformedVertex* vertices,
                             uint8_t outcode) = 0;

    // GPU drawing.
    virtual void QueueGpuDraw(const GpuModelDrawItem& item) = 0;
    virtual void QueueShadowPolygons(const PolygonSet& set, const TransformedVertex* vertices,
                                     const MaterialList* list, const TransformObject& view) = 0;
    virtual bool GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) = 0;
    virtual uint32_t GpuFrameNumber() = 0;
    virtual void ReleaseGpuMeshes() = 0;
    virtual void LoadTexturedVariant(ModelOwner* owner, const char* modelName, const char* materialName) = 0;
    virtual void RemoveTexturedVariant(ModelOwner* owner) = 0;
    virtual void SetPointLight(float x, float y, float z, float radius) = 0;
    virtual float RokLightRadius() = 0;
    // The current view's origin in the frame and its size; leaves them alone
    // when there is no render target.
    virtual void RenderTargetView(int32_t* originX, int32_t* originY, int32_t* viewWidth,
                                  int32_t* viewHeight) = 0;
};

// No renderer: the shade is the colour itself, every colour is a ramp base,
// every texture fails to load, every graphics flag is off, the software path
// is taken and nothing is drawn.
class InertModelRenderer : public ModelRenderer {
public:
    int ShadeIndex(int, float, int colour) override { return colour & 0xFF; }
    bool IsRampBase(int) override { return true; }
    void LitRange(int*, int*) override {}
    void ColourGroup(int, int*, int*) override {}
    void RampRange(int, int*, int*) override {}
    void LoadPaletteEntries(const char*, bool) override {}
    ModelTexture* LoadTexture(const char*) override { return nullptr; }
    void TextureSize(const ModelTexture*, int32_t*, int32_t*) override {}
    void UnloadTexture(ModelTexture*) override {}
    bool GraphicsFlag(int) override { return false; }
    bool HardwareRendererActive() override { return false; }
    bool DromeTextured() override { return false; }
    bool TextureMappingOn() override { return false; }
    int ClassifyForDraw(const PolygonSet&, const ModelPolygon&, const TransformedVertex*, bool,
                        uint8_t*) override {
        return 0;
    }
    void SortPolygonsByDepth(int) override {}
    void DrawPolygons(ModComp*, int) override {}
    uint8_t ComputeOutcode(const PolygonSet&, const ModelPolygon&, const TransformedVertex*) override {
        return 255;
    }
    void DrawPolygon(ModComp*, bool, const PolygonSet&, const ModelPolygon&, const Material*, const Material*,
                     const TransformedVertex*, uint8_t) override {}
    void QueueGpuDraw(const GpuModelDrawItem&) override {}
    void QueueShadowPolygons(const PolygonSet&, const TransformedVertex*, const MaterialList*,
                             const TransformObject&) override {}
    bool GetTexturedVariant(const ModComp*, uint32_t, GpuModelDrawItem*) override { return false; }
    uint32_t GpuFrameNumber() override { return 0; }
    void ReleaseGpuMeshes() override {}
    void LoadTexturedVariant(ModelOwner*, const char*, const char*) override {}
    void RemoveTexturedVariant(ModelOwner*) override {}
    void SetPointLight(float, float, float, float) override {}
    float RokLightRadius() override { return 200.0f; }
    void RenderTargetView(int32_t*, int32_t*, int32_t*, int32_t*) override {}
};

// The renderer in use; the inert one until the shell installs another.
ModelRenderer& TheModelRenderer();

// The drawing state shared by every component drawn: the view transform of the
// camera being drawn, the current light direction ((0, 0, 1) by default; the
// drome's lighting pass changes it per component) and the renderer's three
// world light directions.
extern TransformObject g_ModelViewTransform;
extern Vec3 g_ModelLightDirection;
extern Vec3 g_WorldLightDirections[3];

// The renderer's answers with the defaults the callers start from.
int ModelShadeIndex(int shadeClass, float level, int colour);
bool ModelIsRampBase(int colour);
void ModelLitRange(int* first, int* last);
void ModelColourGroup(int group, int* start, int* length);
// (0, 0) without a palette or for an unknown code.
void ModelRampRange(int code, int* first, int* count);
bool ModelGraphicsFlagOn(int index);
bool ModelHardwareActive();

/*
 * Answers model renderer calls in a test, either from a function the test has assigned or from
 * another renderer. Each override looks at its function at the time of the call and otherwise
 * forwards through one pointer, which is never null. Calls that have no function to assign go
 * straight through that pointer. The override class at the end puts such a fake in place through
 * PortOverride and can chain it to the renderer that was installed before.
 */
#pragma once
// A model renderer whose entries a test sets one by one; an entry left empty
// asks the renderer underneath (the inert one unless the test gives another).
#include <functional>
#include <memory>

#include "geometry/models/ModelRenderer.h"
#include "tests/support/PortOverride.h"

// An assigned function replaces the call below it and does not add to it: the renderer underneath
// never hears of that call unless the function passes it on itself. Functions can be assigned or
// cleared between calls, since nothing is remembered from one call to the next.
class FakeModelRenderer : public ModelRenderer {
public:
    FakeModelRenderer() = default;
    // Entries left empty ask this renderer instead of the inert one.
    void SetUnder(ModelRenderer* under) { m_under = under ? under : &m_inert; }

    std::function<int(int, float, int)> shadeIndex;
    std::function<bool(int)> isRampBase;
    // An entry with output pointers has to write them itself, because m_under is not asked to fill
    // them in.
    std::function<void(int*, int*)> litRange;
    std::function<void(int, int*, int*)> colourGroup;
    std::function<void(int, int*, int*)> rampRange;
    // A test that returns made-up textures here should usually assign textureSize and
    // unloadTexture too; left empty, those pass the made-up pointer on to m_under.
    std::function<ModelTexture*(const char*)> loadTexture;
    std::function<void(const ModelTexture*, int32_t*, int32_t*)> textureSize;
    std::function<void(ModelTexture*)> unloadTexture;
    std::function<bool(int)> graphicsFlag;
    std::function<bool()> hardwareRendererActive;
    // The return value and the outcode are separate results, so an entry here supplies both.
    std::function<int(const PolygonSet&, const ModelPolygon&, const TransformedVertex*, bool, uint8_t*)>
        classifyForDraw;
    std::function<void(int)> sortPolygonsByDepth;
    std::function<void(ModComp*, int)> drawPolygons;
    std::function<uint8_t(const PolygonSet&, const ModelPolygon&, const TransformedVertex*)> computeOutcode;
    std::function<void(ModComp*, bool, const PolygonSet&, const ModelPolygon&, const Material*,
                       const Material*, const TransformedVertex*, uint8_t)>
        drawPolygon;
    std::function<void(const GpuModelDrawItem&)> queueGpuDraw;

    int ShadeIndex(int shadeClass, float level, int colour) override {
        return shadeIndex ? shadeIndex(shadeClass, level, colour)
                          : m_under->ShadeIndex(shadeClass, level, colour);
    }
    bool IsRampBase(int colour) override {
        return isRampBase ? isRampBase(colour) : m_under->IsRampBase(colour);
    }
    void LitRange(int* first, int* last) override {
        // The conditional works as a statement because both branches are void; exactly one of them
        // runs.
        litRange ? litRange(first, last) : m_under->LitRange(first, last);
    }
    void ColourGroup(int group, int* start, int* length) override {
        colourGroup ? colourGroup(group, start, length) : m_under->ColourGroup(group, start, length);
    }
    void RampRange(int code, int* first, int* count) override {
        rampRange ? rampRange(code, first, count) : m_under->RampRange(code, first, count);
    }
    // There is no function to assign for this call, so a test changes its outcome only through the
    // renderer given to SetUnder.
    void LoadPaletteEntries(const char* modelName, bool alternate) override {
        m_under->LoadPaletteEntries(modelName, alternate);
    }
    ModelTexture* LoadTexture(const char* name) override {
        return loadTexture ? loadTexture(name) : m_under->LoadTexture(name);
    }
    void TextureSize(const ModelTexture* texture, int32_t* width, int32_t* height) override {
        textureSize ? textureSize(texture, width, height) : m_under->TextureSize(texture, width, height);
    }
    void UnloadTexture(ModelTexture* texture) override {
        unloadTexture ? unloadTexture(texture) : m_under->UnloadTexture(texture);
    }
    bool GraphicsFlag(int index) override {
        return graphicsFlag ? graphicsFlag(index) : m_under->GraphicsFlag(index);
    }
    bool HardwareRendererActive() override {
        return hardwareRendererActive ? hardwareRendererActive() : m_under->HardwareRendererActive();
    }
    // These two settings also come from m_under alone: over the inert renderer they have its
    // values, and over an installed one they follow that renderer.
    bool DromeTextured() override { return m_under->DromeTextured(); }
    bool TextureMappingOn() override { return m_under->TextureMappingOn(); }
    int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon, const TransformedVertex* vertices,
                        bool hasBackFace, uint8_t* outcode) override {
        return classifyForDraw ? classifyForDraw(set, polygon, vertices, hasBackFace, outcode)
                               : m_under->ClassifyForDraw(set, polygon, vertices, hasBackFace, outcode);
    }
    void SortPolygonsByDepth(int count) override {
        sortPolygonsByDepth ? sortPolygonsByDepth(count) : m_under->SortPolygonsByDepth(count);
    }
    void DrawPolygons(ModComp* component, int count) override {
        drawPolygons ? drawPolygons(component, count) : m_under->DrawPolygons(component, count);
    }
    uint8_t ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon,
                           const TransformedVertex* vertices) override {
        return computeOutcode ? computeOutcode(set, polygon, vertices)
                              : m_under->ComputeOutcode(set, polygon, vertices);
    }
    void DrawPolygon(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
                     const Material* material, const Material* backMaterial,
                     const TransformedVertex* vertices, uint8_t outcode) override {
        if (drawPolygon) {
            drawPolygon(component, facing, set, polygon, material, backMaterial, vertices, outcode);
        } else {
            m_under->DrawPolygon(component, facing, set, polygon, material, backMaterial, vertices, outcode);
        }
    }
    void QueueGpuDraw(const GpuModelDrawItem& item) override {
        queueGpuDraw ? queueGpuDraw(item) : m_under->QueueGpuDraw(item);
    }
    void QueueShadowPolygons(const PolygonSet& set, const TransformedVertex* vertices,
                             const MaterialList* list, const TransformObject& view) override {
        m_under->QueueShadowPolygons(set, vertices, list, view);
    }
    bool GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) override {
        return m_under->GetTexturedVariant(component, frame, item);
    }
    uint32_t GpuFrameNumber() override { return m_under->GpuFrameNumber(); }
    void ReleaseGpuMeshes() override { m_under->ReleaseGpuMeshes(); }
    void LoadTexturedVariant(ModelOwner* owner, const char* modelName, const char* materialName) override {
        m_under->LoadTexturedVariant(owner, modelName, materialName);
    }
    void RemoveTexturedVariant(ModelOwner* owner) override { m_under->RemoveTexturedVariant(owner); }
    void SetPointLight(float x, float y, float z, float radius) override {
        m_under->SetPointLight(x, y, z, radius);
    }
    float RokLightRadius() override { return m_under->RokLightRadius(); }
    void RenderTargetView(int32_t* originX, int32_t* originY, int32_t* frameWidth,
                          int32_t* frameHeight) override {
        m_under->RenderTargetView(originX, originY, frameWidth, frameHeight);
    }

private:
    // Held by value, so the default fallback lives as long as the fake does.
    InertModelRenderer m_inert;
    // Points into this same object by default, so a copied pointer would still lead to the
    // source's m_inert.
    ModelRenderer* m_under = &m_inert;
};

// Installs a fresh fake; over the renderer in use, when asked, which its empty
// entries then fall back to, else over the inert one.
class ModelRendererOverride : public PortOverride<ModelRenderer, FakeModelRenderer> {
public:
    explicit ModelRendererOverride(bool overInstalled = false)
        : PortOverride(GameSingletons::ModelRendererPort) {
        // This has to wait for the constructor body, since the base must first have built the fake
        // and saved the earlier renderer. If Saved() is null, SetUnder keeps the inert one. The
        // saved renderer must stay alive while this override is in use; with nested overrides, an
        // empty entry in the inner fake asks the outer fake.
        if (overInstalled) (*this)->SetUnder(Saved());
    }
};

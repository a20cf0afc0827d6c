// Model drawing's GPU entries: the items it fills become the renderer's draw
// items, and blob shadows become immediate polygons.
#include <cstring>

#include "geometry/models/Materials.h"
#include "geometry/models/ModelRecords.h"
#include "geometry/models/ModelRenderer.h"
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "render/gpu/GpuDeviceKind.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMesh.h"
#include "render/gpu/GpuMeshCache.h"
#include "render/gpu/GpuRenderer.h"
#include "render/gpu/TexturedVariants.h"

namespace {

// The current view's rectangle in the frame: the GPU clips to it, as the
// rasteriser clips to the view's bounds, so that a view smaller than the frame
// leaves the band around it alone.
void CurrentView(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    *x = g_RenderTarget8.originX;
    *y = g_RenderTarget8.originY;
    *width = g_ViewSize[0] > 0 ? g_ViewSize[0] : g_RenderTarget8.width;
    *height = g_ViewSize[1] > 0 ? g_ViewSize[1] : g_RenderTarget8.height;
}

void SetViewport(GpuDrawItem& item) {
    CurrentView(&item.Viewport[0], &item.Viewport[1], &item.Viewport[2], &item.Viewport[3]);
}

void QueueModelItem(const GpuModelDrawItem& in) {
    GpuDrawItem item;
    // Geometry and materials together form the key under which the renderer finds the cached mesh
    // at draw time, so both are passed on exactly as given.
    item.Geometry = in.record;
    item.Materials = in.materials;
    item.MaterialCount = in.materialCount;
    std::memcpy(item.ViewFromModel, in.viewWorld, sizeof item.ViewFromModel);
    // The copy is sized by the source rather than by the destination, and element 15 is then set
    // to 1 whatever was copied.
    std::memcpy(item.WorldFromModel, in.world, sizeof in.world);
    item.WorldFromModel[15] = 1.0f;
    // Each light packs into four floats: its direction in the first three and its weight in the
    // fourth.
    for (int i = 0; i < 3; ++i) {
        item.LightDirs[i][0] = in.lightDirection[i].x;
        item.LightDirs[i][1] = in.lightDirection[i].y;
        item.LightDirs[i][2] = in.lightDirection[i].z;
        item.LightDirs[i][3] = in.lightWeight[i];
    }
    item.MainLight = in.mainLight;
    item.Viewport[0] = in.originX;
    item.Viewport[1] = in.originY;
    item.Viewport[2] = in.frameWidth;
    item.Viewport[3] = in.frameHeight;
    // Only layer 0 casts into the shadow maps, and a change of layer starts a pass with cleared
    // depth, so a drome item casts nothing and is not depth-tested against layer 0.
    item.Layer = in.drome ? 1 : 0;
    item.Untextured = in.untextured ? 1 : 0;
    QueueGpuDraw(item);
}

// Model drawing hands over the model's shadow block, whose vertices (already
// laid onto the floor, in world space) are those given.
void QueueShadow(const PolygonSet& set, const TransformedVertex* vertices, const MaterialList* list,
                 const TransformObject& view) {
    if (!vertices || !list) return;
    // The cast is unchecked, so the set must really be a ShadowBlock. Its vertex count decides how
    // many of the given vertices are read.
    const auto& block = static_cast<const ShadowBlock&>(set);
    std::vector<Vec3> positions(block.vertices.size());
    for (size_t k = 0; k < positions.size(); ++k)
        positions[k] = {vertices[k].x, vertices[k].y, vertices[k].z};
    const std::vector<GpuVertex> polygons =
        BuildImmediatePolygons(positions.data(), static_cast<int>(positions.size()), set,
                               list->materials.data(), list->count, Vec3{});
    // Geometry is not filled in, because the renderer takes an item with null Geometry as a range
    // of the immediate buffer instead of a cached mesh.
    GpuDrawItem item;
    std::memcpy(item.ViewFromModel, view.GetMatrix(), sizeof item.ViewFromModel);
    // For a view that is not projective the last four elements become 0, 0, 0, 1, whatever
    // GetMatrix left in them.
    if (!view.projective) {
        item.ViewFromModel[12] = item.ViewFromModel[13] = item.ViewFromModel[14] = 0.0f;
        item.ViewFromModel[15] = 1.0f;
    }
    // World positions need no model transform, so this is the identity: i * 5 gives 0, 5, 10 and
    // 15, the diagonal.
    for (int i = 0; i < 4; ++i) item.WorldFromModel[i * 5] = 1.0f;
    item.LightDirs[0][0] = g_ModelLightDirection.x;
    item.LightDirs[0][1] = g_ModelLightDirection.y;
    item.LightDirs[0][2] = g_ModelLightDirection.z;
    item.LightDirs[0][3] = 1.0f;
    SetViewport(item);
    QueueGpuImmediate(polygons, item);
}

}  // namespace

// True does not promise a device: a device that was set aside also counts as ready.
// EnsurePresenter runs first, so the presenter's renderer is asked for only once it has succeeded.
bool PresenterGpuDeviceReady() {
    return EnsurePresenter() &&
           (GetRendererGpuDevice(GetPresenterRenderer()) != nullptr || PresenterGpuDeviceSetAside());
}

// A device set aside is reported as a CPU one. The order of the tests matters: once the first
// passes and the second fails, the device handed to the global function cannot be null. The
// leading :: picks that function instead of calling this method again.
bool PresenterRenderShell::GpuDeviceIsCpu() {
    return PresenterGpuDeviceReady() &&
           (PresenterGpuDeviceSetAside() || ::GpuDeviceIsCpu(GetRendererGpuDevice(GetPresenterRenderer())));
}

bool GpuModelRenderer::GraphicsFlag(int index) {
    return GetGraphicsFlag(index);
}

bool GpuModelRenderer::HardwareRendererActive() {
    return ::HardwareRendererActive();
}

bool GpuModelRenderer::DromeTextured() {
    return g_RenderToggles.dromeTextured != 0;
}

void GpuModelRenderer::QueueGpuDraw(const GpuModelDrawItem& item) {
    QueueModelItem(item);
}

void GpuModelRenderer::QueueShadowPolygons(const PolygonSet& set, const TransformedVertex* vertices,
                                           const MaterialList* list, const TransformObject& view) {
    QueueShadow(set, vertices, list, view);
}

bool GpuModelRenderer::GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) {
    return ::GetTexturedVariant(component, frame, item);
}

uint32_t GpuModelRenderer::GpuFrameNumber() {
    return static_cast<uint32_t>(GetGpuFrameNumber());
}

void GpuModelRenderer::ReleaseGpuMeshes() {
    ::ReleaseGpuMeshes();
}

void GpuModelRenderer::LoadTexturedVariant(ModelOwner* owner, const char* modelName,
                                           const char* materialName) {
    ::LoadTexturedVariant(owner, modelName, materialName);
}

void GpuModelRenderer::RemoveTexturedVariant(ModelOwner* owner) {
    ::RemoveTexturedVariant(owner);
}

void GpuModelRenderer::SetPointLight(float x, float y, float z, float radius) {
    ::SetPointLight(x, y, z, radius);
}

float GpuModelRenderer::RokLightRadius() {
    return GetRokLightRadius();
}

void GpuModelRenderer::RenderTargetView(int32_t* originX, int32_t* originY, int32_t* viewWidth,
                                        int32_t* viewHeight) {
    CurrentView(originX, originY, viewWidth, viewHeight);
}

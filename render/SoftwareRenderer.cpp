/*
 * Ties the 8-bit renderer to a frame: SetRenderView fixes the target and clip bounds,
 * RenderSoftwareView draws the drome and then the scene's objects, and PresentSoftwareFrame hands
 * the frame buffer to the presenter. The view has to be set before drawing or culling, since the
 * rasteriser and CullSphere read those bounds. Drome lighting is worked out again just when
 * relightDrome is set, as on first use, on a change of drome or on request.
 */
#include "render/SoftwareRenderer.h"

#include <algorithm>
#include <cstring>

#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "geometry/models/ModComp.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Presenter.h"
#include "render/Rasteriser.h"
#include "render/TextureMap.h"

Vec3 g_LightFrom303Degrees, g_LightFrom54Degrees, g_LightFrom180Degrees;

namespace {

ModelOwner* g_Drome = nullptr;
bool g_DromeFirstUse = true;

}  // namespace

void SetRenderView(const RenderViewRecord& record) {
    g_RenderTarget8.pixels = record.pixels;
    g_RenderTarget8.pitch = record.pitch;
    g_RenderTarget8.originX = record.originX;
    g_RenderTarget8.originY = record.originY;
    g_RenderTarget8.width = record.frameWidth;
    g_RenderTarget8.height = record.frameHeight;
    // The last visible column and row, so a view 640 wide has 639. The frame's own size, set
    // above, limits pixel writes instead.
    g_ClipBounds.right = static_cast<float>(record.viewWidth - 1);
    g_ClipBounds.bottom = static_cast<float>(record.viewHeight - 1);
    g_ViewSize[0] = record.viewWidth;
    g_ViewSize[1] = record.viewHeight;
}

SceneViewDrawer& TheSceneViewDrawer() {
    return GamePort<SceneViewDrawer, InertSceneViewDrawer>(GameSingletons::SceneViewPort);
}

// Keeps the pointer without taking ownership; null leaves DrawDrome nothing to draw. Relights just
// on a change.
void SetDromeOwner(ModelOwner* drome) {
    if (drome != g_Drome) g_RenderToggles.relightDrome = true;
    g_Drome = drome;
}

void RenderSoftwareView() {
    if (TextureDll.qztInitDrawPoly) {
        const RenderTarget8& t = g_RenderTarget8;
        const TextureSurface surface{t.width, t.height, t.pitch, 8, t.pixels};
        TextureDll.qztInitDrawPoly(&surface, t.originX, t.originY);
    }
    DrawDrome();
    TheSceneViewDrawer().DrawObjects();
}

void InvalidateDromeLighting() {
    g_RenderToggles.relightDrome = true;
}

void DrawDrome() {
    // Waits for the options to exist before reading the setting, and tries again on the next draw
    // until they do.
    if (g_DromeFirstUse && !g_GameSingletons[GameSingletons::Options].Empty()) {
        g_RenderToggles.dromeTextured = ReadIniInt("Misc", "DromeTextured", 1);
        g_RenderToggles.relightDrome = true;
        g_DromeFirstUse = false;
    }
    ModelOwner* drome = g_Drome;
    // Leaves relightDrome set, so a drome that arrives later is still lit.
    if (!drome || !drome->components) return;
    const int count = drome->componentCount;
    if (g_RenderToggles.relightDrome) {
        TheSceneViewDrawer().UpdateDromeTransforms(drome);
        // The shared light direction is replaced for each component and has to be put back
        // afterwards.
        const Vec3 saved = g_ModelLightDirection;
        g_DromeLightingPass = true;
        // With three or more components the first three get lights 180, 303 and 54; with fewer,
        // component 0 gets 303 and component 1 gets 54.
        const Vec3* lights[3] = {&g_LightFrom180Degrees, &g_LightFrom303Degrees, &g_LightFrom54Degrees};
        const Vec3* two[2] = {&g_LightFrom303Degrees, &g_LightFrom54Degrees};
        for (int i = 0; i < std::min(count, 3); ++i) {
            ModComp& c = drome->components[i];
            if (c.GetFlags() & kModCompNoGeometry) continue;
            if (count <= 2 && i > 1) break;
            g_ModelLightDirection = count > 2 ? *lights[i] : *two[i];
            c.Light();
        }
        g_ModelLightDirection = saved;
        g_DromeLightingPass = false;
    }
    for (int i = 0; i < count; ++i) {
        ModComp& c = drome->components[i];
        if (!(c.GetFlags() & kModCompNoGeometry)) c.Draw();
    }
    g_RenderToggles.relightDrome = false;
}

// Returns 0 when the sphere lies wholly outside one bound, otherwise 2. x and y are scaled to the
// view, so r is scaled by half of R and B: with R at 639 and r at 2, x may be as low as -639.
int CullSphere(const float c[4], float r) {
    const float R = g_ClipBounds.right, B = g_ClipBounds.bottom;
    const float x = c[0], y = c[1], z = c[2], w = c[3];
    if (x + r * R / 2 < 0.0f || x - r * R / 2 > w * R) return 0;
    if (y + r * B / 2 < 0.0f || y - r * B / 2 > w * B) return 0;
    if (z + r < 0.0f || z - r >= w) return 0;
    return 2;
}

void ClearSoftwareFrame() {
    const CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    // Looked up on each call, so the grey follows a changed palette.
    const int index =
        NearestPaletteIndex(palette ? palette->WorkingEntries() : TextureMapPalette, 0x505050, -1);
    std::fill(SoftwareFrameBuffer.pixels.begin(), SoftwareFrameBuffer.pixels.end(),
              static_cast<uint8_t>(index));
}

int PresentSoftwareFrame() {
    if (TheRenderShell().SplashRunning()) return 1;
    const SoftwareFrameBufferData& f = SoftwareFrameBuffer;
    // The buffer has no padding, so its width is also the pitch.
    Present8BitFrame(f.pixels.data(), f.width, f.width, f.height, PresentedPalette);
    return 1;
}

void TransformHullFaces(HullRecord& hull) {
    // Cleared first, so a hull that is off or without geometry is left with zeros rather than old
    // corners.
    for (auto& face : hull.faces) std::fill(std::begin(face), std::end(face), Vec3{});
    std::fill(std::begin(hull.normals), std::end(hull.normals), Vec3{});
    std::memset(hull.vectors, 0, sizeof hull.vectors);
    if (hull.off || !hull.owner || !hull.owner->components || hull.owner->componentCount <= 0) return;
    const ModComp& c = hull.owner->components[0];
    const LodSet* model = hull.owner->model;
    const int lod = hull.owner->lod;
    const ComponentRecord* geometry = nullptr;
    if (model && lod >= 0 && lod < kMaxLods && c.index >= 0 &&
        size_t(c.index) < model->components[lod].size())
        geometry = model->components[lod][size_t(c.index)].get();
    if (!geometry) return;
    // At most 12 faces of 5 corners are taken; corners not filled stay zero.
    const int n = std::min<int>(12, static_cast<int>(geometry->polygons.size()));
    auto vector = [&](int slot, const Vec3& p) {
        float* v = &hull.vectors[0][0] + slot * 2;
        v[0] = p.x - hull.ownerPosition.x;
        v[1] = p.y - hull.ownerPosition.y;
    };
    for (int k = 0; k < n; ++k) {
        const ModelPolygon& p = geometry->polygons[size_t(k)];
        const int16_t* idx = geometry->VertexIndices(p);
        for (int i = 0; i < std::min<int>(5, p.vertexCount); ++i) {
            const size_t vi = static_cast<size_t>(idx[i]);
            if (vi < geometry->vertices.size())
                c.world.TransformPoint(&geometry->vertices[vi], &hull.faces[k][i]);
        }
        // The four vectors are recomputed after every face, as faces 2 and 3 fill in.
        vector(0, hull.faces[2][0]);
        vector(1, hull.faces[3][2]);
        vector(2, hull.faces[3][0]);
        vector(3, hull.faces[2][2]);
        // Two edges from corner 0 give the normal; a face needs three corners, since missing ones
        // are still zero.
        const Vec3& p0 = hull.faces[k][0];
        const Vec3& p1 = hull.faces[k][1];
        const Vec3& p2 = hull.faces[k][2];
        Vec3 a, b, normal;
        SubtractVectors(&p2, &p0, &a);
        SubtractVectors(&p1, &p0, &b);
        CrossProduct(&a, &b, &normal);
        NormalizeVector(&normal);
        hull.normals[k] = normal;
    }
}

// Whole frames on a real GPU device (the software Vulkan driver where there is
// no GPU), read back and compared with references computed here. Skipped when
// no device can be made.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/models/ModelRenderer.h"
#include "render/FixedView.h"
#include "render/Graphics.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMesh.h"
#include "render/gpu/GpuRenderer.h"
#include "tests/render/gpu/GpuFixtures.h"

// The software Vulkan driver keeps an allocation of its own past the device's
// destruction; it is not the program's to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvulkan_lvp.so\n";
}

namespace {

using gpu_fixtures::MakeMaterial;
using gpu_fixtures::MakeRecord;

SDL_GPUDevice* g_Device = nullptr;

class GpuFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SDL_Init(SDL_INIT_VIDEO)) return;
        g_Device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    }
    static void TearDownTestSuite() {
        // The device and SDL stay up until the process ends: once the driver
        // is unloaded, its own allocations could no longer be told apart.
        ReleaseGpuRenderer();
    }
    void SetUp() override {
        if (!g_Device) GTEST_SKIP() << "no GPU device: " << SDL_GetError();
        m_savedSettings = GraphicsSettings;
        std::fill(std::begin(GraphicsSettings.flags), std::end(GraphicsSettings.flags), 0);
        GraphicsSettings.flags[kFlagPaintersOrder] = 1;
        GraphicsSettings.loaded = true;
        for (int i = 0; i < 256; ++i) m_palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
        ClearGpuDrawQueue();
    }
    void TearDown() override {
        GraphicsSettings = m_savedSettings;
        for (Vec3& l : g_WorldLightDirections) l = {};
        ClearGpuDrawQueue();
    }

    // Renders the queue and reads the frame back.
    std::vector<uint8_t> Frame(int width, int height) {
        EXPECT_NE(RenderGpuFrame(g_Device, width, height, m_palette), nullptr);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(ReadGpuFrame(g_Device, rgba, &w, &h));
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        return rgba;
    }
    uint32_t Colour(int index) const {
        const PresentedColour& c = m_palette[index];
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    static uint32_t At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    GraphicsSettingsData m_savedSettings;
    PresentedColour m_palette[256];
};

TEST_F(GpuFrameTest, AFrameWithoutItemsIsOpaqueBlack) {
    const std::vector<uint8_t> rgba = Frame(32, 16);
    ASSERT_EQ(rgba.size(), 32u * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        ASSERT_EQ(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16, 0) << i;
    for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << i;
}

TEST_F(GpuFrameTest, NoDeviceGivesNoFrameAndEmptiesTheQueue) {
    const GpuVertex three[3] = {};
    QueueGpuImmediate(three, GpuDrawItem{});
    QueueGpuDraw(GpuDrawItem{});
    EXPECT_EQ(RenderGpuFrame(nullptr, 32, 16, m_palette), nullptr);
    EXPECT_TRUE(GpuDrawQueue.items.empty());
    EXPECT_TRUE(GpuDrawQueue.vertices.empty());
    EXPECT_EQ(RenderHardwareFrame(nullptr, 32, 16, m_palette), nullptr);
}

// Three palette-coloured triangles in pixel coordinates, shaded by the ramps:
// base 40 at intensity 0.5 (index 47), the same on the drome's layer (43) and
// base 130 at 1.2 (137). Pixels farther than a pixel from every edge must
// match the reference exactly; the edges are left to the rasteriser.
TEST_F(GpuFrameTest, PaletteTrianglesMatchTheirReference) {
    constexpr int kW = 96, kH = 64;
    struct Tri {
        float x[3], y[3];
        int base;
        float offset;
        uint8_t layer;
        int expected;
    };
    const Tri tris[3] = {
        {{4, 28, 4}, {4, 4, 60}, 40, 0.5f, 0, 47},
        {{36, 60, 36}, {4, 4, 60}, 40, 0.5f, 1, 43},
        {{68, 92, 68}, {4, 4, 60}, 130, 1.2f, 0, 137},
    };
    for (const Tri& t : tris) {
        PolygonSet set;
        set.indices = {0, 1, 2};
        ModelPolygon p;
        p.vertexCount = 3;
        set.polygons.push_back(p);
        Material m = MakeMaterial(t.base);
        m.diffuse = 0.0f;
        m.ambient = t.offset;
        m.emittance = 0.0f;
        const Vec3 corners[3] = {{t.x[0], t.y[0], 0.5f}, {t.x[1], t.y[1], 0.5f}, {t.x[2], t.y[2], 0.5f}};
        const std::vector<GpuVertex> v = BuildImmediatePolygons(corners, 3, set, &m, 1, Vec3{});
        GpuDrawItem item;
        for (int i = 0; i < 4; ++i) item.ViewFromModel[i * 5] = item.WorldFromModel[i * 5] = 1.0f;
        item.Viewport[2] = kW;
        item.Viewport[3] = kH;
        item.Layer = t.layer;
        QueueGpuImmediate(v, item);
    }
    const std::vector<uint8_t> rgba = Frame(kW, kH);
    ASSERT_EQ(rgba.size(), size_t(kW) * kH * 4);
    int checked = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            uint32_t expect = 0;
            bool nearEdge = false;
            for (const Tri& t : tris) {
                // Right triangles: the legs x = x0, y = y0 and the hypotenuse.
                const float u = (px - t.x[0]) / (t.x[1] - t.x[0]), v = (py - t.y[0]) / (t.y[2] - t.y[0]);
                const float slack = 1.5f / (t.x[1] - t.x[0]);
                if (u > slack && v > slack && u + v < 1 - 2 * slack) expect = Colour(t.expected);
                if (u > -slack && v > -slack && u + v < 1 + 2 * slack &&
                    !(u > slack && v > slack && u + v < 1 - 2 * slack))
                    nearEdge = true;
            }
            if (nearEdge) continue;
            ++checked;
            ASSERT_EQ(At(rgba, kW, x, y), expect) << x << "," << y;
        }
    EXPECT_GT(checked, kW * kH / 2);
}

// A 4-unit box on a floor, seen from above, lit by light 0 from up and to the
// +x side: the floor beside the box on the -x side lies in its shadow and
// takes the ramp's shade of ambient light only.
TEST_F(GpuFrameTest, ShadowedBoxOnAFloor) {
    constexpr int kW = 256, kH = 256;
    GraphicsSettings.flags[kFlagShadowMaps] = 1;
    // A filter disc narrower than a shadow-map texel: the shadow's edge is
    // sharp, and the floor, at 45 degrees to the light, is not shadowed by
    // the neighbouring texels of its own depth.
    GraphicsSettings.shadowSoftness = 0.01f;
    const float s = std::sqrt(0.5f);
    g_WorldLightDirections[0] = {s, 0.0f, s};

    const ComponentRecord floor =
        MakeRecord({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}, {{{0, 1, 2, 3}, 0}});
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 2.0f : -2.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 4.0f : 0.0f});
    const ComponentRecord box = MakeRecord(corners, {{{0, 2, 3, 1}, 0},
                                                     {{4, 5, 7, 6}, 0},
                                                     {{0, 1, 5, 4}, 0},
                                                     {{2, 6, 7, 3}, 0},
                                                     {{0, 4, 6, 2}, 0},
                                                     {{1, 3, 7, 5}, 0}});
    Material floorMaterial = MakeMaterial(32);
    floorMaterial.diffuse = 0.6f;
    floorMaterial.ambient = 0.21f;
    floorMaterial.emittance = 0.0f;
    Material boxMaterial = MakeMaterial(64);

    TransformObject view;
    const Vec3 eye{0.0f, 0.0f, 60.0f};
    MakeFixedView(&view, eye, {0.0f, 0.0f, 0.0f}, kW, kH, 230.0f, 1.0f, 1000.0f);
    for (auto [record, material] : {std::pair{&floor, &floorMaterial}, std::pair{&box, &boxMaterial}}) {
        GpuDrawItem item;
        item.Geometry = record;
        item.Materials = material;
        item.MaterialCount = 1;
        std::memcpy(item.ViewFromModel, view.GetMatrix(), sizeof item.ViewFromModel);
        for (int i = 0; i < 4; ++i) item.WorldFromModel[i * 5] = 1.0f;
        item.LightDirs[0][0] = s;
        item.LightDirs[0][2] = s;
        item.LightDirs[0][3] = 1.0f;
        item.Viewport[2] = kW;
        item.Viewport[3] = kH;
        QueueGpuDraw(item);
    }
    const std::vector<uint8_t> rgba = Frame(kW, kH);
    ASSERT_EQ(rgba.size(), size_t(kW) * kH * 4);

    // The reference: each pixel's ray from the eye onto the floor; the floor
    // point is shadowed when the ray from it toward the light meets the box.
    const float* m = view.GetMatrix();
    auto inBoxShadow = [&](float fx, float fy) {
        // Toward the light, x grows with height: the box is met when the point
        // lifted to a height h in [0, 4] lies inside its footprint.
        const float h0 = std::max(0.0f, -2.0f - fx), h1 = std::min(4.0f, 2.0f - fx);
        return std::fabs(fy) < 2.0f && h0 <= h1;
    };
    const float lit = s * 0.6f + 0.21f, dark = 0.21f;
    const uint32_t litColour = Colour(32 + int(15 * lit)), darkColour = Colour(32 + int(15 * dark));
    int mismatches = 0, shadowPixels = 0, compared = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Straight down: pixel (x, y) sees the floor point where the view maps it.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Solve the view's x and y rows for a point on z = 0 (w = row 3).
            const float a0 = m[0] - px * m[12], b0 = m[1] - px * m[13], c0 = px * m[15] - m[3];
            const float a1 = m[4] - py * m[12], b1 = m[5] - py * m[13], c1 = py * m[15] - m[7];
            const float det = a0 * b1 - a1 * b0;
            const float fx = (c0 * b1 - c1 * b0) / det, fy = (a0 * c1 - a1 * c0) / det;
            if (std::fabs(fx) > 19.0f || std::fabs(fy) > 19.0f) continue;
            // Pixels that see the box, and a band of 0.3 units around the
            // shadow's edge where the soft filter blends, are not compared.
            const float tx = fx * (eye.z - 4.0f) / eye.z, ty = fy * (eye.z - 4.0f) / eye.z;
            if (std::fabs(tx) < 2.3f && std::fabs(ty) < 2.3f) continue;
            if (inBoxShadow(fx + 0.3f, fy) != inBoxShadow(fx - 0.3f, fy)) continue;
            if (std::fabs(std::fabs(fy) - 2.0f) < 0.3f) continue;
            const bool shadowed = inBoxShadow(fx, fy);
            shadowPixels += shadowed;
            ++compared;
            if (At(rgba, kW, x, y) != (shadowed ? darkColour : litColour)) ++mismatches;
        }
    EXPECT_GT(shadowPixels, 100);
    EXPECT_GT(compared, kW * kH / 4);
    // The stated tolerance: at most 0.5 % of the compared floor pixels differ.
    EXPECT_LE(mismatches, compared / 200) << mismatches << " of " << compared;
    // The box's top, lit beyond full intensity (0.71 x 0.75 + 0.75), takes its ramp's top.
    EXPECT_EQ(At(rgba, kW, kW / 2, kH / 2), Colour(64 + 15));
}

}  // namespace

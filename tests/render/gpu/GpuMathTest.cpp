/*
 * Checks the numbers prepared on the CPU for drawing: mesh uniforms, the light's shadow matrix,
 * caster spheres, painter's depth slices and colour uniforms. The matrix tests push points through
 * a result with Apply and judge where they land, so they hold for any matrix with the right
 * effect, while the others compare exact values. The colour test reads its input partly from
 * global settings, light directions and the draw queue's point light, and puts those globals back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/models/ModelRenderer.h"
#include "render/FixedView.h"
#include "render/Graphics.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMath.h"
#include "render/gpu/GpuRenderer.h"

namespace {

// Multiplies a row-major matrix by a column vector, so a translation sits in elements 3, 7 and 11.
// No division by w is done, and out must not be the same array as p, because p is read again for
// each row.
void Apply(const float m[16], const float p[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3] * p[3];
}

GpuDrawItem ItemFromView(const TransformObject& view, int width, int height) {
    GpuDrawItem item;
    // The model stands at (5, -2, 1) in the world: view x world.
    const float world[16] = {1, 0, 0, 5, 0, 1, 0, -2, 0, 0, 1, 1, 0, 0, 0, 1};
    std::memcpy(item.WorldFromModel, world, sizeof world);
    // The order matters: a model point goes to the world first and then through the view.
    MultiplyMatrix4(view.GetMatrix(), world, item.ViewFromModel);
    item.Viewport[2] = width;
    item.Viewport[3] = height;
    return item;
}

TEST(GpuMath, MeshUniformsFindTheEyeAndMapPixelsToClipSpace) {
    TransformObject view;
    const Vec3 eye{0.0f, -95.0f, 55.0f};
    MakeFixedView(&view, eye, {0.0f, 0.0f, 0.0f}, 640, 480, 576.0f, 1.0f, 1000.0f);
    GpuDrawItem item = ItemFromView(view, 640, 480);
    item.Untextured = 1;
    item.MainLight = 2;
    item.Layer = 1;
    const MeshUniforms u = ComputeMeshUniforms(item);
    // The eye is not handed over; it has to be recovered from the item's matrices. It is expected
    // in world space, so the model's own offset of (5, -2, 1) must not show in it.
    EXPECT_NEAR(u.Eye[0], eye.x, 1e-3);
    EXPECT_NEAR(u.Eye[1], eye.y, 1e-3);
    EXPECT_NEAR(u.Eye[2], eye.z, 1e-3);
    // A fourth component of 1 marks a real eye point; the affine case below gives 0 instead.
    EXPECT_EQ(u.Eye[3], 1.0f);
    EXPECT_EQ(std::vector<float>(u.Flags, u.Flags + 4), (std::vector<float>{1, 2, 1, 0}));
    // The model's origin is the world point (5, -2, 1): its clip position
    // divided by w lands where its pixel position does.
    const float origin[4] = {0, 0, 0, 1};
    float pixel[4], clip[4];
    Apply(item.ViewFromModel, origin, pixel);
    Apply(u.ClipFromModel, origin, clip);
    // Pixel x from 0 to 640 maps to -1 to 1, so x = 320 gives 0. Pixel y runs downwards and clip y
    // upwards, hence the swapped sign: y = 0 gives 1 and y = 480 gives -1.
    EXPECT_NEAR(clip[0] / clip[3], 2.0f * (pixel[0] / pixel[3]) / 640.0f - 1.0f, 1e-5);
    EXPECT_NEAR(clip[1] / clip[3], 1.0f - 2.0f * (pixel[1] / pixel[3]) / 480.0f, 1e-5);
    // Depth after the division by w is passed on unchanged.
    EXPECT_NEAR(clip[2] / clip[3], pixel[2] / pixel[3], 1e-6);

    // An affine view has no centre of projection.
    GpuDrawItem flat = item;
    // With a bottom row of 0, 0, 0, 1 every point gets w = 1, so there is no perspective left to
    // find an eye from.
    flat.ViewFromModel[12] = flat.ViewFromModel[13] = flat.ViewFromModel[14] = 0.0f;
    flat.ViewFromModel[15] = 1.0f;
    const MeshUniforms none = ComputeMeshUniforms(flat);
    EXPECT_EQ(std::vector<float>(none.Eye, none.Eye + 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST(GpuMath, LightClipWithoutCastersPutsEverythingBehindTheFarPlane) {
    const float light[3] = {0.3f, 0.2f, 0.9f};
    float m[16];
    ComputeLightClipFromWorld(light, {}, m);
    // Only the z offset and w are set, so every world point maps to (0, 0, 2, 1), beyond the depth
    // limit of 1, whatever the light's direction.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i == 11 ? 2.0f : i == 15 ? 1.0f : 0.0f) << i;
}

TEST(GpuMath, LightClipFitsTheCastersSpheres) {
    // All three directions have unit length, for example 0.6 * 0.6 + 0.8 * 0.8 = 1; the first lies
    // along z, the others are tilted in x or y.
    for (const Vec3 l : {Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.6f, 0.0f, 0.8f}, Vec3{0.0f, -0.8f, 0.6f}}) {
        const float light[3] = {l.x, l.y, l.z};
        const ShadowCaster casters[2] = {{{10, 0, 2}, 2}, {{-10, 4, 2}, 3}};
        float m[16];
        ComputeLightClipFromWorld(light, casters, m);
        // Every point of both spheres maps into x, y in [-1, 1] and z in [0, 1];
        // points along the light's axis through the centre cover the depth range.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const ShadowCaster& c : casters)
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    float p[4] = {c.centre[0], c.centre[1], c.centre[2], 1};
                    // Steps one radius from the centre along a world axis, giving six points for
                    // each sphere. For the first caster the x axis gives x = 8 and x = 12.
                    p[axis] += sign * c.radius;
                    float q[4];
                    Apply(m, p, q);
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], q[k]);
                        hi[k] = std::max(hi[k], q[k]);
                    }
                }
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(lo[k], -1.0f - 1e-5f);
            EXPECT_LE(hi[k], 1.0f + 1e-5f);
        }
        EXPECT_GE(lo[2], -1e-5f);
        EXPECT_LE(hi[2], 1.0f + 1e-5f);
        // The light looks down its direction: a point further along -light is deeper.
        const float a[4] = {0, 0, 0, 1}, b[4] = {-l.x, -l.y, -l.z, 1};
        float qa[4], qb[4];
        Apply(m, a, qa);
        Apply(m, b, qb);
        EXPECT_GT(qb[2], qa[2]);
        // These are elements of the bottom row; with w staying 1, the checks above can use q
        // without dividing.
        EXPECT_EQ(m[12], 0.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

TEST(GpuMath, CasterRadiusTakesTheLargestScale) {
    GpuDrawItem item;
    const float world[16] = {2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    std::memcpy(item.WorldFromModel, world, sizeof world);
    const ShadowCaster c = CasterOf(item, 1.5f);
    EXPECT_EQ(c.centre[0], 1.0f);
    EXPECT_EQ(c.centre[2], 3.0f);
    // The columns have lengths 2, 3 and 1, so the radius is 3 * 1.5 = 4.5. The largest scale keeps
    // the sphere around a model stretched unevenly.
    EXPECT_FLOAT_EQ(c.radius, 4.5f);
}

TEST(GpuMath, PaintersOrderGivesEachItemItsSlice) {
    const float expected[4][2] = {{0.75f, 1.0f}, {0.5f, 0.75f}, {0.25f, 0.5f}, {0.0f, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        float lo = 0, hi = 0;
        // The depth range is cut into equal slices handed out from the far end: item 1 of 4 gets
        // 0.5 to 0.75. Each later item lies wholly in front of the earlier ones, whatever its own
        // depths are.
        PaintersDepthRange(i, 4, &lo, &hi);
        EXPECT_FLOAT_EQ(lo, expected[i][0]);
        EXPECT_FLOAT_EQ(hi, expected[i][1]);
    }
}

}  // namespace

namespace {

TEST(GpuColourUniforms, PaletteFlagsAndLightsAsTheShadersReadThem) {
    // The settings are global, so they are copied here and written back at the end to keep later
    // tests unaffected.
    const GraphicsSettingsData saved = GraphicsSettings;
    GraphicsSettings.loaded = true;
    GraphicsSettings.flags[kFlagPhongShading] = 1;
    GraphicsSettings.shadowSoftness = 0.25f;
    g_WorldLightDirections[1] = {0.0f, 0.6f, 0.8f};
    PresentedColour palette[256] = {};
    // The bytes are stored blue, green, red, and come out as red, green, blue divided by 255: 255
    // gives 1.0, 102 gives 0.4 and 51 gives 0.2. The fourth byte is 0, yet the alpha expected
    // below is 1.
    palette[7] = {51, 102, 255, 0};
    SetPointLight(1, 2, 3, 150);
    float matrices[2][16] = {};
    // A single marked element in the second matrix shows that both the matrix index and the
    // element index survive the copy.
    matrices[1][5] = 4.0f;
    const ColourUniforms u = ComputeColourUniforms(palette, false, matrices);
    // The default ramp layout while no palette is loaded.
    EXPECT_EQ(u.LargeRampFirst, 32);
    EXPECT_EQ(u.LargeRampLast, 127);
    EXPECT_EQ(u.SmallRampLength, 7);
    EXPECT_EQ(u.LargeRampLength, 15);
    EXPECT_EQ(std::vector<float>(u.Palette[7], u.Palette[7] + 4),
              (std::vector<float>{1.0f, 0.4f, 0.2f, 1.0f}));
    EXPECT_EQ(std::vector<float>(u.Shadows, u.Shadows + 4), (std::vector<float>{0.0f, 1.0f, 0.25f, 0.0f}));
    EXPECT_EQ(std::vector<float>(u.PointLight, u.PointLight + 4), (std::vector<float>{1, 2, 3, 150}));
    EXPECT_EQ(u.WorldLightDirs[1][2], 0.8f);
    EXPECT_EQ(u.WorldLightDirs[1][3], 0.0f);
    EXPECT_EQ(u.LightClipFromWorld[1][5], 4.0f);
    // Clearing the queue also resets the point light set above.
    ClearGpuDrawQueue();
    g_WorldLightDirections[1] = {};
    GraphicsSettings = saved;
}

}  // namespace

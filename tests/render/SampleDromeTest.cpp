#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "tests/render/SampleDromeScene.h"
#include "tests/support/FakeModelRenderer.h"

namespace {

uint32_t Hash(const std::vector<uint8_t>& p) {
    uint32_t h = 2166136261u;
    for (uint8_t b : p) h = (h ^ b) * 16777619u;
    return h;
}

// Writes the frame as a grey-level PGM when YRRA_DUMP_FRAME names a file.
void Dump(const SoftwareFrameBufferData& f) {
    const char* path = std::getenv("YRRA_DUMP_FRAME");
    if (!path) return;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << f.width << " " << f.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(f.pixels.data()), std::streamsize(f.pixels.size()));
}

TEST(SampleDrome, DrawnWithItsObjectsFromAFixedView) {
    sample_scene::Scene scene(320, 240, 12);
    scene.Frame();
    const SoftwareFrameBufferData& f = SoftwareFrameBuffer;
    Dump(f);
    const std::set<uint8_t> colours(f.pixels.begin(), f.pixels.end());
    // Grey background, the drome's floor, end and side ramps and the objects' own colours.
    EXPECT_GE(colours.size(), 8u);
    const uint32_t first = Hash(f.pixels);
    // Redrawing the same view gives the same picture; the drome is not relit.
    scene.Frame();
    EXPECT_EQ(Hash(f.pixels), first);
    // The middle of the view is the drome's floor, not the cleared grey.
    const uint8_t grey = f.pixels[0];
    EXPECT_NE(f.pixels[size_t(f.height / 2) * size_t(f.width) + size_t(f.width / 2)], grey);
}

}  // namespace

namespace {

struct LitWith {
    int base;
    Vec3 light;
};
std::vector<LitWith>& Lit() {
    static std::vector<LitWith> lit;
    return lit;
}

bool Same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(SampleDrome, RelitOnlyOnRequestWithAFixedLightPerComponent) {
    sample_scene::Scene scene(160, 120, 0);
    ModelRendererOverride renderer(true);
    // Every shade asked for during the drome's lighting pass, with the light it was lit by.
    renderer->shadeIndex = [](int, float, int colour) {
        if (g_DromeLightingPass) Lit().push_back({colour, g_ModelLightDirection});
        return colour;
    };
    Lit().clear();
    scene.Frame();
    ASSERT_FALSE(Lit().empty());
    // Floor (32), ends (48), sides (80) of the three-component sample drome.
    for (const LitWith& l : Lit()) {
        const Vec3& expected = l.base == 32   ? g_LightFrom180Degrees
                               : l.base == 48 ? g_LightFrom303Degrees
                                              : g_LightFrom54Degrees;
        EXPECT_TRUE(Same(l.light, expected)) << l.base;
    }
    EXPECT_TRUE(Same(g_ModelLightDirection, g_LightFrom303Degrees));
    EXPECT_FALSE(g_DromeLightingPass);
    Lit().clear();
    scene.Frame();
    EXPECT_TRUE(Lit().empty());
    InvalidateDromeLighting();
    scene.Frame();
    EXPECT_FALSE(Lit().empty());
}

}  // namespace

namespace {

TEST(SampleDrome, HullFacesInWorldSpace) {
    sample_scene::Scene scene(160, 120, 2);
    sample_scene::Owner* rok = scene.Object(0);
    rok->place.SetTranslation(3.0f, 5.0f, 1.0f);
    sample_scene::UpdateOwner(rok);
    HullRecord hull;
    hull.owner = rok;
    hull.ownerPosition = {3.0f, 5.0f, 1.0f};
    TransformHullFaces(hull);
    const ComponentRecord& g = *rok->components[0].record;
    const ModelPolygon& p0 = g.polygons[0];
    const Vec3& v = g.vertices[size_t(g.VertexIndices(p0)[0])];
    EXPECT_FLOAT_EQ(hull.faces[0][0].x, v.x + 3.0f);
    EXPECT_FLOAT_EQ(hull.faces[0][0].z, v.z + 1.0f);
    const int faces = std::min<int>(12, int(g.polygons.size()));
    for (int k = 0; k < faces; ++k) {
        const Vec3& n = hull.normals[k];
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-4f) << k;
    }
    if (faces > 3) {
        EXPECT_FLOAT_EQ(hull.vectors[0][0], hull.faces[2][0].x - 3.0f);
    }
    hull.off = 1;
    TransformHullFaces(hull);
    EXPECT_EQ(hull.faces[0][0].x, 0.0f);
    EXPECT_EQ(hull.normals[0].z, 0.0f);
}

}  // namespace

/*
 * Draws polygons, lines and rectangles into a small view set inside a guarded block of bytes, and
 * checks both the pixels inside and that nothing outside changed. For model polygons, Polygon
 * builds a one-polygon Scene and Draw classifies it, then passes the side and outcode on to the
 * drawing call. The view, edge stacks, renderer and palette are global, so the fixture sets up the
 * first three and removes any palette before each test; a test that needs a palette installs its
 * own. Other tests check depth sorting, sphere culling, light directions and palette ranges by
 * their returned values alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/core/GameSingletons.h"
#include "geometry/models/Materials.h"
#include "geometry/models/ModelDatabase.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/SoftwareRenderer.h"

namespace {

// With 8 guard bytes on each side the pitch is 32 + 16 = 48 and the block has 24 + 16 = 40 rows.
constexpr int kW = 32, kH = 24, kGuard = 8;

// A small view inside a larger block: everything outside the view must stay
// at the guard value.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        block.assign(size_t(kH + 2 * kGuard) * kPitch, kGuardValue);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) At(x, y) = 0;
        // The edge stacks get one entry for each row of the view, so they must grow with kH.
        EdgeStacks.left.assign(kH, 0);
        EdgeStacks.right.assign(kH, 0);
        RenderViewRecord view;
        // Pixel (0, 0) of the view is byte 8 * 48 + 8 = 392 of the block. The block must not be
        // resized after this, or the view would point at freed memory.
        view.pixels = &block[size_t(kGuard) * kPitch + kGuard];
        view.pitch = kPitch;
        view.viewWidth = view.frameWidth = kW;
        view.viewHeight = view.frameHeight = kH;
        SetRenderView(view);
        g_GameSingletons[GameSingletons::Palette].Destroy();
        // The port owns the renderer from here; TearDown destroys it.
        InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new SoftwareModelRenderer);
    }
    void TearDown() override {
        g_GameSingletons.PortSlot(GameSingletons::ModelRendererPort).Destroy();
        g_GameSingletons[GameSingletons::Palette].Destroy();
    }
    // Coordinates may run into the guard: the margin is added before the cast, so At(-8, -8) is
    // the block's first byte.
    uint8_t& At(int x, int y) { return block[size_t(y + kGuard) * kPitch + size_t(x + kGuard)]; }
    // Walks the whole block, x from -8 to 39 and y from -8 to 31. A stray write of 0xEE itself
    // would not show, so tests draw in other colours.
    bool GuardIntact() {
        for (int y = -kGuard; y < kH + kGuard; ++y)
            for (int x = -kGuard; x < kPitch - kGuard; ++x) {
                const bool inside = x >= 0 && x < kW && y >= 0 && y < kH;
                if (!inside && At(x, y) != kGuardValue) return false;
            }
        return true;
    }
    int Count(uint8_t colour) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += At(x, y) == colour;
        return n;
    }
    // 32-bit FNV-1a over the view's pixels row by row; the guard is left out, so GuardIntact is
    // still needed beside it.
    uint32_t Hash() {
        uint32_t h = 2166136261u;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) h = (h ^ At(x, y)) * 16777619u;
        return h;
    }
    // One polygon over the given vertices, with materials 0 (front) and 1.
    struct Scene {
        PolygonSet set;
        std::vector<TransformedVertex> v;
        std::vector<Material> m;
    };
    // The indices follow the order of the vertices given, so that order alone sets the winding. A
    // negative backColour leaves one material, and Draw then passes no back material.
    static Scene Polygon(std::vector<TransformedVertex> v, int colour, int backColour = -1) {
        Scene s;
        s.v = std::move(v);
        ModelPolygon p;
        p.vertexCount = static_cast<int16_t>(s.v.size());
        p.normal = {0, 0, -1};
        s.set.polygons.push_back(p);
        for (size_t i = 0; i < s.v.size(); ++i) s.set.indices.push_back(static_cast<int16_t>(i));
        Material front;
        front.colourIndex = colour;
        front.ambient = 0.5f;
        front.diffuse = 0.3f;
        s.m.push_back(front);
        if (backColour >= 0) {
            Material back;
            back.colourIndex = backColour;
            back.ambient = 0.25f;
            back.diffuse = 0.5f;
            s.m[0].backFace = 1;
            s.m.push_back(back);
        }
        return s;
    }
    // Classifies and draws as model drawing does.
    static int Draw(const Scene& s) {
        uint8_t outcode = 0;
        const Material* back = s.m.size() > 1 ? &s.m[1] : nullptr;
        // The side is 1 for the front, -1 for the back and 0 for nothing to draw. It is returned
        // so that a test can tell a polygon refused here from one that vanished in clipping.
        const int side = ClassifyForDraw(s.set, s.set.polygons[0], s.v.data(), back != nullptr, &outcode);
        if (side != 0)
            DrawModelPolygon(nullptr, side > 0, s.set, s.set.polygons[0], &s.m[0], back, s.v.data(), outcode);
        return side;
    }

    static constexpr int kPitch = kW + 2 * kGuard;
    static constexpr uint8_t kGuardValue = 0xEE;
    std::vector<uint8_t> block;
};

// Screen-space vertex at depth z (w = 1 unless given).
TransformedVertex P(float x, float y, float z = 0.5f, float w = 1.0f) {
    // x and y are multiplied by w so that dividing by w gives back the screen position asked for.
    return {x * w, y * w, z, w};
}

// Facing means counterclockwise on the screen, where y grows downwards: (2, 2), (10, 20), (20, 2)
// faces the viewer, and swapping the last two turns it away. An outcode bit is set when some
// vertices lie beyond an edge, and the reject code answers when all of them lie beyond the same
// one. Comparisons with NaN are false, so the NaN vertex sets no bit and the polygon faces neither
// way.
TEST_F(RasterTest, OutcodeAndClassification) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<TransformedVertex> v;
        bool hasBack;
        int side;
        uint8_t outcode;
    } cases[] = {
        {"inside, facing", {P(2, 2), P(10, 20), P(20, 2)}, false, 1, 0},
        {"inside, facing away, no back", {P(2, 2), P(20, 2), P(10, 20)}, false, 0, 0},
        {"inside, facing away, back", {P(2, 2), P(20, 2), P(10, 20)}, true, -1, 0},
        {"all left", {P(-9, 2), P(-5, 20), P(-1, 2)}, false, 0, kOutcodeReject},
        {"all below", {P(2, 30), P(10, 40), P(20, 30)}, true, 0, kOutcodeReject},
        {"straddles left", {P(-5, 2), P(10, 20), P(20, 2)}, false, 1, 0x01},
        {"behind the near plane", {P(2, 2, -1), P(10, 20), P(20, 2)}, false, 1, 0x10},
        {"partly past far", {P(2, 2, 2), P(10, 20), P(20, 2)}, false, 1, 0x20},
        {"all past far", {P(2, 2, 2), P(10, 20, 2), P(20, 2, 2)}, false, 0, kOutcodeReject},
        {"NaN vertex", {P(nan, 2), P(10, 20), P(20, 2)}, false, 0, 0},
    };
    for (const Case& c : cases) {
        Scene s = Polygon(c.v, 10);
        // Starts at a value no case expects, so an outcode left unwritten fails even where the
        // side is 0.
        uint8_t outcode = 99;
        EXPECT_EQ(ClassifyForDraw(s.set, s.set.polygons[0], s.v.data(), c.hasBack, &outcode), c.side)
            << c.what;
        EXPECT_EQ(outcode, c.outcode) << c.what;
    }
}

TEST_F(RasterTest, HeapSortLeavesEqualDepthsInItsOwnOrder) {
    std::vector<PolygonSortRecord> r = {{0, 0, 0, 1.0f}, {1, 0, 0, 1.0f}, {2, 0, 0, 1.0f}};
    // The list counts from 1: slot 0 is filler and the records to sort are in slots 1 to n.
    std::vector<PolygonSortRecord*> list = {nullptr, &r[0], &r[1], &r[2]};
    HeapSortDepths(list.data(), 3);
    // Equal depths come out as 1, 2, 0: the root, record 0, goes to the end first, then record 2
    // goes before it. Among equal depths this order decides which polygon is drawn over which, so
    // a stable sort would change pictures.
    EXPECT_EQ(list[1]->polygon, 1);
    EXPECT_EQ(list[2]->polygon, 2);
    EXPECT_EQ(list[3]->polygon, 0);

    std::vector<PolygonSortRecord> d;
    const float depths[] = {5, 3, 9, 3, 1, 7, 7, 2, 8};
    for (int i = 0; i < 9; ++i) d.push_back({static_cast<int16_t>(i), 0, 0, depths[i]});
    std::vector<PolygonSortRecord*> l = {nullptr};
    // Pointers are taken only once d is complete, since a push_back that grows it would move the
    // records.
    for (auto& x : d) l.push_back(&x);
    HeapSortDepths(l.data(), 9);
    for (int i = 1; i < 9; ++i) EXPECT_LE(l[i]->depth, l[i + 1]->depth);
}

TEST_F(RasterTest, GoldenFrameOfClippedAndCutPolygons) {
    // Overlapping polygons drawn back to front: one inside, one cut by the
    // left and bottom edges, one reaching behind the near plane, and a
    // back face with its own material.
    Draw(Polygon({P(3, 3), P(8, 18), P(16, 4)}, 20));
    Draw(Polygon({P(-10, 10), P(6, 40), P(14, 12)}, 21));
    Draw(Polygon({P(20, 2, -0.5f, 1.0f), P(18, 20), P(30, 10)}, 22));
    // These vertices run clockwise, so the back shows: colour 24 must appear and 23 must not.
    Draw(Polygon({P(12, 2), P(28, 6), P(14, 12)}, 23, 24));
    EXPECT_TRUE(GuardIntact());
    EXPECT_GT(Count(20), 0);
    EXPECT_GT(Count(21), 0);
    EXPECT_GT(Count(22), 0);
    EXPECT_GT(Count(24), 0);
    EXPECT_EQ(Count(23), 0);
    // The counts above tell which polygon went missing; the hash catches a single changed pixel,
    // and also depends on the drawing order where polygons overlap.
    EXPECT_EQ(Hash(), 360385917u);
}

TEST_F(RasterTest, NearPlaneCutDecidesTheWindingAfterClipping) {
    // Facing away once cut: not drawn without a back material, drawn with it.
    const std::vector<TransformedVertex> v = {P(2, 2, -1), P(20, 2), P(10, 20)};
    // The order given faces away, yet the side is 1 without a back material: with a vertex behind
    // the near plane the winding is left until after the cut. The cut keeps (20, 2) and (10, 20)
    // and replaces (2, 2) by a point on each of its edges, so the polygon still faces away and no
    // pixel of 30 is drawn.
    EXPECT_EQ(Draw(Polygon(v, 30)), 1);
    EXPECT_EQ(Count(30), 0);
    Draw(Polygon(v, 30, 31));
    EXPECT_EQ(Count(30), 0);
    EXPECT_GT(Count(31), 0);
}

TEST_F(RasterTest, ShadingFollowsTheRampsOfThePalette) {
    g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette(CGPalette::NoDefinition{}));
    const CGPalette& palette = *g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    struct Case {
        int base;
        float ambient, diffuse;
        uint8_t expected;
    } cases[] = {
        {32, 0.5f, 0.0f, palette.ShadeIndex(2, 0.5f, 32)},  // large ramp, mid level
        {128, 0.5f, 0.0f, palette.ShadeIndex(2, 0.5f, 128)},
        {128, 2.0f, 0.0f, 128 + 7},  // at least 1: top of the ramp
        {128, -1.0f, 0.0f, 128},     // at most 0: its base
        {5, 0.5f, 0.0f, 5},          // outside the shaded range: the index itself
        {250, 0.5f, 0.0f, 250},
    };
    for (const Case& c : cases) {
        Scene s = Polygon({P(2, 2), P(10, 20), P(20, 2)}, c.base);
        s.m[0].ambient = c.ambient;
        s.m[0].diffuse = c.diffuse;
        // This wipes the guard bytes as well, so GuardIntact cannot be used in this test.
        std::fill(block.begin(), block.end(), 0);
        Draw(s);
        // (10, 5) is well inside the triangle, which at y = 5 spans about x = 3.3 to 18.3. With
        // diffuse 0 the light adds nothing, so the ambient value alone picks the shade.
        EXPECT_EQ(At(10, 5), c.expected) << c.base << " " << c.ambient;
    }
}

TEST_F(RasterTest, RampRangesComeFromTheProgramsPalette) {
    int first = -1, count = -1;
    // Without a palette both results must be written as 0, not left at -1.
    ModelRampRange(1, &first, &count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 0);
    auto* palette = new CGPalette(CGPalette::NoDefinition{});
    palette->groups[0] = {40, 48};
    // The singleton slot owns the palette now; the raw pointer stays good for the comparisons
    // below because TearDown is what destroys it.
    g_GameSingletons[GameSingletons::Palette].Reset(palette);
    for (int code : {1, 3, 23, 99}) {
        ModelRampRange(code, &first, &count);
        EXPECT_EQ(first, palette->GetRampRange(code).first) << code;
        EXPECT_EQ(count, palette->GetRampRange(code).count) << code;
    }
    ModelRampRange(1, &first, &count);
    EXPECT_EQ(first, 40);
}

// The values cover NaN, infinities, floats too large for an int, and positions beyond 16 bits. The
// fourth case has a w so small that its depth of 0.5 lies past the far plane.
TEST_F(RasterTest, WildVerticesNeverWriteOutsideTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<TransformedVertex>> wild = {
        {P(nan, nan), P(10, 20), P(20, 2)},
        {P(1e30f, 2), P(-1e30f, 20), P(20, 1e30f)},
        {P(inf, 2), P(10, -inf), P(20, 2)},
        {P(2, 2, 0.5f, 1e-9f), P(10, 20), P(20, 2)},
        {P(-40000, -40000), P(70000, 3), P(5, 70000)},
    };
    // A back material is given so that a polygon is not dropped merely for facing away.
    for (const auto& v : wild) Draw(Polygon(v, 40, 41));
    EXPECT_TRUE(GuardIntact());
}

TEST_F(RasterTest, RectanglesAndLinesStayInsideTheTarget) {
    // A rectangle starting left of the view is dropped whole, not clipped: from x = -1 and 5 wide
    // it would otherwise colour columns 0 to 3.
    FillRect8(-1, 2, 5, 5, 1);
    FillRect8(kW, 2, 5, 5, 1);
    FillRect8(2, kH, 5, 5, 1);
    EXPECT_EQ(Count(1), 0);
    // On the right and bottom it is clipped: from (29, 22) there remain 3 columns and 2 rows, 6
    // pixels.
    FillRect8(kW - 3, kH - 2, 100, 100, 2);
    EXPECT_EQ(Count(2), 6);

    // Both end points belong to the line, so one step down colours two pixels.
    DrawLine8(5, 5, 5, 6, 3);
    EXPECT_EQ(At(5, 5), 3);
    EXPECT_EQ(At(5, 6), 3);
    EXPECT_EQ(Count(3), 2);

    // From -big to big the difference is about twice what an int holds, so these lines test the
    // arithmetic as well as the clipping.
    const int big = std::numeric_limits<int>::max();
    const int lines[][4] = {{-10, -10, 40, 40},
                            {-big, 3, big, 3},
                            {big, big, -big, -big},
                            {-5000000, 0, 5, 0},
                            {0, 100, 31, -100}};
    for (const auto& l : lines) DrawLine8(l[0], l[1], l[2], l[3], 4);
    EXPECT_TRUE(GuardIntact());
    EXPECT_EQ(At(0, 0), 4);
    // Of these lines only the one along y = 3 passes through (20, 3), so this shows that it was
    // clipped and not dropped.
    EXPECT_EQ(At(20, 3), 4);
}

TEST_F(RasterTest, FlatPolygonFillsItsSpans) {
    // Edges going down the screen are the left side.
    const Point32 square[] = {{2, 2}, {2, 6}, {10, 6}, {10, 2}};
    FillPolygon8(square, 4, 5);
    EXPECT_EQ(At(2, 2), 5);
    // The right edge is part of the span: x = 10 is filled and x = 11 is not.
    EXPECT_EQ(At(10, 5), 5);
    EXPECT_EQ(At(11, 4), 0);
    const Point32 wild[] = {{-100000, -5}, {100000, 3}, {5, 100000}};
    FillPolygon8(wild, 3, 6);
    EXPECT_TRUE(GuardIntact());
}

TEST_F(RasterTest, CullSphereAgainstTheView) {
    // Right bound 31, bottom 23.
    struct Case {
        float c[4];
        float r;
        int expected;
    } cases[] = {
        {{10, 10, 0.5f, 1}, 1, 2},     {{-10, 10, 0.5f, 1}, 0.5f, 0},  // x + r R/2 = -2.25
        {{-7, 10, 0.5f, 1}, 0.5f, 2},                                  // just reaching in: 0.75
        {{40, 10, 0.5f, 1}, 1.0f, 2},                                  // 40 - 15.5 <= 31
        {{40, 10, 0.5f, 1}, 0.5f, 0},                                  // 40 - 7.75 > 31
        {{10, -10, 0.5f, 1}, 0.5f, 0},                                 // y + r B/2 = -4.25
        {{10, 10, -0.5f, 1}, 1.0f, 2},                                 // straddles the near plane
        {{10, 10, -2.0f, 1}, 1.0f, 0}, {{10, 10, 2.5f, 1}, 1.0f, 0},   // z - r >= w
        {{10, 10, 1.5f, 1}, 1.0f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CullSphere(c.c, c.r), c.expected) << c.c[0] << "," << c.c[1] << "," << c.c[2];
}

// Each direction has x = 0, y the sine and z the cosine of its angle: for 303 degrees, -0.8387 and
// 0.5446. The wider tolerance allows for expected values rounded to four places.
TEST(Lights, ThreeWorldDirections) {
    InitLights();
    EXPECT_NEAR(g_LightFrom303Degrees.x, 0.0f, 1e-6f);
    EXPECT_NEAR(g_LightFrom303Degrees.y, -0.8387f, 1e-4f);
    EXPECT_NEAR(g_LightFrom303Degrees.z, 0.5446f, 1e-4f);
    EXPECT_NEAR(g_LightFrom54Degrees.y, 0.8090f, 1e-4f);
    EXPECT_NEAR(g_LightFrom54Degrees.z, 0.5878f, 1e-4f);
    EXPECT_NEAR(g_LightFrom180Degrees.z, -1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(g_LightFrom180Degrees.y), 0.0f, 1e-6f);
}

// The away side's colours move by the palette's third colour group: without
// it the software path left every away dromer in the home team's colours.
TEST_F(RasterTest, TheColourGroupsComeFromThePalette) {
    int start = -1, length = -1;
    g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette(CGPalette::NoDefinition{}));
    // Groups count from 0, so 2 is the third.
    ModelColourGroup(2, &start, &length);
    EXPECT_EQ(start, 128);
    EXPECT_EQ(length, 32);
    // The 128 checked next is left from the call before, so a caller must set its own defaults
    // before asking for a group that may not exist.
    ModelColourGroup(6, &start, &length);
    EXPECT_EQ(start, 128);  // no such group: left alone
}

}  // namespace

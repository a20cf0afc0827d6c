/*
 * Checks how model polygons become triangle vertices and how draws are queued. The mesh tests
 * build small records, run BuildGpuMesh or BuildImmediatePolygons on them and look at vertex
 * order, normals, colours, texture groups and which polygons are left out. The queue tests work on
 * one global queue, so each clears it before filling it and again once its main checks are done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/models/Materials.h"
#include "geometry/models/ModelRecords.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMesh.h"
#include "tests/render/gpu/GpuFixtures.h"

namespace {

using gpu_fixtures::MakeMaterial;
using gpu_fixtures::MakeRecord;

const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Which record vertex each emitted vertex came from.
std::vector<int> Corners(const BuiltGpuMesh& mesh, const std::vector<Vec3>& positions) {
    std::vector<int> out;
    // Positions are compared exactly and the first match wins, so the record's positions must be
    // distinct. A vertex that matches none is skipped, which shows up as a list that is too short.
    for (const GpuVertex& v : mesh.vertices)
        for (size_t k = 0; k < positions.size(); ++k)
            if (v.position[0] == positions[k].x && v.position[1] == positions[k].y &&
                v.position[2] == positions[k].z) {
                out.push_back(int(k));
                break;
            }
    return out;
}

TEST(GpuMesh, QuadWithBackMaterialGivesBothFans) {
    const ComponentRecord r = MakeRecord(kSquare, {{{0, 1, 2, 3}, 0}});
    const Material materials[2] = {MakeMaterial(0x00C0FF40, 1), MakeMaterial(72)};
    const BuiltGpuMesh mesh = BuildGpuMesh(r, materials, 2, false);
    ASSERT_EQ(mesh.vertices.size(), 12u);
    // The front fan runs against the record's corner order (0, 3, 2 and 0, 2, 1) and the back fan
    // along it (0, 1, 2 and 0, 2, 3), so the two sides wind in opposite directions. Two triangles
    // on each of two sides make the 12 vertices.
    EXPECT_EQ(Corners(mesh, kSquare), (std::vector<int>{0, 3, 2, 0, 2, 1, 0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0].vertexCount, 12);
    const GpuVertex& front = mesh.vertices[0];
    const GpuVertex& back = mesh.vertices[6];
    EXPECT_EQ(front.normal[2], 1.0f);
    // The back side has the normal reversed, so it is lit from its own side.
    EXPECT_EQ(back.normal[2], -1.0f);
    // The colour word in little-endian byte order.
    EXPECT_EQ(front.colour[0], 0x40);
    EXPECT_EQ(front.colour[1], 0xFF);
    EXPECT_EQ(front.colour[2], 0xC0);
    EXPECT_EQ(back.colour[0], 72);
    EXPECT_FLOAT_EQ(front.diffuse, 0.75f);
    EXPECT_FLOAT_EQ(front.offset, 0.75f);
}

// Two polygons sharing the edge x = 0, the second turned about it by angle degrees.
struct SmoothCase {
    const char* name;
    // The angle between the two polygons' normals; 0 would leave them in one plane.
    double degrees;
    // Whether a shared corner takes the averaged normal once smoothing is on.
    bool averaged;
};

class Smoothing : public testing::TestWithParam<SmoothCase> {};

TEST_P(Smoothing, SharedCornersFollowTheThreshold) {
    const double a = GetParam().degrees * std::acos(-1.0) / 180.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    // Polygon 0 lies in z = 0 with normal +z; polygon 1 is folded up by the angle.
    const std::vector<Vec3> positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {-c, 0, s}, {-c, 1, s}};
    // Both polygons list their corners so that their normals point to the same side of the fold.
    // At 45 degrees they are (0, 0, 1) and about (0.71, 0, 0.71).
    const ComponentRecord r = MakeRecord(positions, {{{0, 3, 2, 1}, 0}, {{0, 1, 5, 4}, 0}});
    const Material m = MakeMaterial(40);
    for (bool smooth : {false, true}) {
        const BuiltGpuMesh mesh = BuildGpuMesh(r, &m, 1, smooth);
        // Two quads of two triangles each; this material has no back material, so no back fans are
        // added.
        ASSERT_EQ(mesh.vertices.size(), 12u);
        const Vec3& own = r.polygons[0].normal;
        // Corner 0 (a shared vertex) of polygon 0's first triangle.
        const GpuVertex& shared = mesh.vertices[0];
        // Averaging needs both the smooth flag and an angle under the threshold; otherwise the
        // corner keeps its polygon's normal.
        const bool mixed = smooth && GetParam().averaged;
        const Vec3& other = r.polygons[1].normal;
        Vec3 expect = own;
        if (mixed) {
            // The sum is scaled back to unit length. At 45 degrees that gives about (0.38, 0,
            // 0.92), halfway between the two normals.
            const float x = own.x + other.x, y = own.y + other.y, z = own.z + other.z;
            const float len = std::sqrt(x * x + y * y + z * z);
            expect = {x / len, y / len, z / len};
        }
        EXPECT_NEAR(shared.normal[0], expect.x, 1e-5) << smooth;
        EXPECT_NEAR(shared.normal[1], expect.y, 1e-5) << smooth;
        EXPECT_NEAR(shared.normal[2], expect.z, 1e-5) << smooth;
        // A corner used by polygon 0 alone keeps its own normal.
        const GpuVertex& alone = mesh.vertices[2];  // corner 2 of the fan (0, 3, 2): record vertex 2
        EXPECT_FLOAT_EQ(alone.normal[2], own.z);
    }
}

// The cases at 59 and 60.5 degrees close in on the threshold from both sides, so moving it out of
// that gap fails a test.
INSTANTIATE_TEST_SUITE_P(GpuMesh, Smoothing,
                         testing::Values(SmoothCase{"right_angle", 90.0, false},
                                         SmoothCase{"just_past_sixty", 60.5, false},
                                         SmoothCase{"fifty_nine", 59.0, true},
                                         SmoothCase{"forty_five", 45.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GpuMesh, TexturedAndPlainPolygonsFormGroupsInFirstUseOrder) {
    TextureListNode wood;
    wood.name = "wood";
    const std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<TexCoord> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ComponentRecord r =
        MakeRecord(p, {{{0, 1, 2}, 1, {0, 1, 2}}, {{0, 2, 3}, 0}, {{0, 1, 3}, 1, {0, 1, 3}}}, uv);
    // The first and third polygons use the wood material and the second the plain one. The third
    // is therefore moved next to the first: vertices 0 to 5 are wood and 6 to 8 plain.
    const Material materials[2] = {MakeMaterial(40), MakeMaterial(0, -1, &wood)};
    const BuiltGpuMesh mesh = BuildGpuMesh(r, materials, 2, false);
    ASSERT_EQ(mesh.groups.size(), 2u);
    // A group refers to its texture by the node's address, so the node has to outlive the mesh.
    EXPECT_EQ(mesh.groups[0].texture, &wood);
    EXPECT_EQ(mesh.groups[0].firstVertex, 0);
    EXPECT_EQ(mesh.groups[0].vertexCount, 6);
    EXPECT_EQ(mesh.groups[1].texture, nullptr);
    EXPECT_EQ(mesh.groups[1].firstVertex, 6);
    EXPECT_EQ(mesh.groups[1].vertexCount, 3);
    // Texture coordinates follow the corners: the fan (0, 2, 1) of the first polygon.
    EXPECT_EQ(mesh.vertices[1].uv[0], 1.0f);
    EXPECT_EQ(mesh.vertices[1].uv[1], 1.0f);
    // Vertex 6 starts the plain polygon, which names no texture coordinates, so 0 is expected.
    EXPECT_EQ(mesh.vertices[6].uv[0], 0.0f);
}

TEST(GpuMesh, InvalidPolygonsAreLeftOut) {
    const std::vector<TexCoord> uv = {{0, 0}};
    const ComponentRecord r = MakeRecord(kSquare,
                                         {
                                             {{0, 1}, 0},                // two corners
                                             {{0, 1, 2}, 3},             // no such material
                                             {{0, 1, 7}, 0},             // no such vertex
                                             {{0, 1, -1}, 0},            // negative vertex
                                             {{0, 1, 2}, 0, {0, 0, 1}},  // no such texture coordinate
                                             {{1, 2, 3}, 0},             // the one good polygon
                                         },
                                         uv);
    const Material m = MakeMaterial(40);
    // The bound i + 1 leaves out the last polygon, the only valid one. The final argument is the
    // material count, so index 3 is out of range.
    for (size_t i = 0; i + 1 < r.polygons.size(); ++i) EXPECT_FALSE(IsValidPolygon(r, r.polygons[i], 1)) << i;
    EXPECT_TRUE(IsValidPolygon(r, r.polygons.back(), 1));
    // A bad polygon is skipped without spoiling the rest: only the one good triangle's 3 vertices
    // remain.
    EXPECT_EQ(BuildGpuMesh(r, &m, 1, true).vertices.size(), 3u);
    // No valid polygon: an empty mesh.
    EXPECT_TRUE(BuildGpuMesh(r, &m, 0, false).vertices.empty());
}

TEST(GpuMesh, ImmediatePolygonsAreTwoSidedTrianglesAndQuads) {
    const std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}};
    PolygonSet set;
    auto add = [&](std::vector<int16_t> v, int8_t material) {
        ModelPolygon q;
        q.vertexCount = static_cast<int16_t>(v.size());
        q.material = material;
        // Taken before the corners are appended, so it is the position of this polygon's first
        // index in the shared list.
        q.firstIndex = static_cast<uint32_t>(set.indices.size());
        set.indices.insert(set.indices.end(), v.begin(), v.end());
        set.polygons.push_back(q);
    };
    add({0, 1, 2, 3, 4}, 0);  // a pentagon
    add({0, 1, 9}, 0);        // outside the positions
    add({0, 1, 2}, 0);        // no back material: its own on both sides
    add({0, 2, 3}, 1);        // back material 0
    const Material materials[2] = {MakeMaterial(40), MakeMaterial(72, 0)};
    const Vec3 normal{0, 0, 1};
    const std::vector<GpuVertex> out = BuildImmediatePolygons(p.data(), 5, set, materials, 2, normal);
    // The pentagon and the polygon with vertex 9 of only 5 give nothing. The two triangles left
    // have two sides of three vertices each, which makes 12.
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0].colour[0], 40);
    EXPECT_EQ(out[3].colour[0], 40);
    EXPECT_EQ(out[3].normal[2], -1.0f);
    // Vertices 6 to 8 are the front of the last triangle in its own material, and 9 to 11 its back
    // in material 0.
    EXPECT_EQ(out[6].colour[0], 72);
    EXPECT_EQ(out[9].colour[0], 40);
    EXPECT_EQ(out[9].uv[0], 0.0f);
}

TEST(GpuDrawQueue, HoldsAtMostTheItemLimit) {
    ClearGpuDrawQueue();
    GpuDrawItem item;
    // Fills the queue exactly to its limit with items whose main light is 0, so that the item with
    // light 2 below can be told apart.
    for (size_t i = 0; i < kMaxGpuDrawItems; ++i) QueueGpuDraw(item);
    EXPECT_EQ(GpuDrawQueue.items.size(), kMaxGpuDrawItems);
    item.MainLight = 2;
    QueueGpuDraw(item);
    const GpuVertex v[3] = {};
    QueueGpuImmediate(v, item);
    EXPECT_EQ(GpuDrawQueue.items.size(), kMaxGpuDrawItems);
    // The last item still has light 0, so an item past the limit is dropped and does not replace
    // an earlier one.
    EXPECT_EQ(GpuDrawQueue.items.back().MainLight, 0);
    // A refused immediate draw must leave no vertices behind either, since no item would refer to
    // them.
    EXPECT_TRUE(GpuDrawQueue.vertices.empty());
    ClearGpuDrawQueue();
    EXPECT_TRUE(GpuDrawQueue.items.empty());
}

TEST(GpuDrawQueue, ImmediateItemsPointIntoTheFrameVertices) {
    ClearGpuDrawQueue();
    const GpuVertex three[3] = {}, six[6] = {};
    GpuDrawItem item;
    QueueGpuImmediate(three, item);
    // A draw without vertices adds no item, so two items are expected from three calls.
    QueueGpuImmediate({}, item);
    QueueGpuImmediate(six, item);
    ASSERT_EQ(GpuDrawQueue.items.size(), 2u);
    // The second item starts after the first one's three vertices; both share one vertex list,
    // which ends up with 3 + 6 = 9.
    EXPECT_EQ(GpuDrawQueue.items[1].FirstVertex, 3);
    EXPECT_EQ(GpuDrawQueue.items[1].VertexCount, 6);
    EXPECT_EQ(GpuDrawQueue.vertices.size(), 9u);
    SetPointLight(1, 2, 3, 200);
    ClearGpuDrawQueue();
    EXPECT_TRUE(GpuDrawQueue.vertices.empty());
    // The point light is kept with the queue and lasts only until the next clear, so it has to be
    // set again afterwards.
    EXPECT_EQ(GpuDrawQueue.pointLight[3], 0.0f);
}

}  // namespace

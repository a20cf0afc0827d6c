/*
 * Checks the rok, goal, ramp and particle objects, and the rescaling of dromer parts, against
 * small models whose geometry can be worked out by hand. A model is built in memory, written by
 * Def into the test's data folder and loaded from there by the object under test, so the
 * definition has to exist before the object. Expected values come from the model's own formulas or
 * from replaying the random stream from the same seed. The random stream and batch mode are global
 * state: tests that compare drawn values seed first, and the fixture switches batch mode off at
 * the end.
 */
#include <cmath>

#include "app/core/AppContext.h"
#include "geometry/RandomStream.h"
#include "geometry/models/ModComp.h"
#include "scene/ArenaObjects.h"
#include "scene/GameplayGeometry.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"
#include "tools/writers/ModelWriter.h"

using namespace scenetest;
using writers::WbmModel;

namespace {

// A model of `parts` components, each one triangle whose pivot is (c, 2c, 0),
// all linked to the first.
WbmModel PartsModel(const std::string& name, int parts) {
    WbmModel m;
    m.name = name;
    m.materialFile = name;
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    std::vector<writers::WbmComponent> lod;
    for (int c = 0; c < parts; ++c) {
        const float p = static_cast<float>(c);
        std::vector<int16_t> links;
        // Part 0 lists all the other parts and each of those lists 0, so three parts give the
        // links {1, 2}, {0} and {0}. A model of one part has no links.
        for (int16_t k = 1; k < parts && c == 0; ++k) links.push_back(k);
        if (c > 0) links.push_back(0);
        m.descs.push_back({static_cast<int16_t>(c), {p, 2.0f * p, 0.0f}, {1, 1, 1}, links});
        writers::WbmComponent t;
        t.index = static_cast<int16_t>(c);
        // The triangle grows with the part's number, from a peak at y = 1 for part 0 to y = 9 for
        // part 8, and the radius below from 1.5 to 9.5, so no two parts have the same extent.
        t.vertices = {{-1, 0, 0}, {1, 0, 0}, {0, 1 + p, 0}};
        t.polygons = {writers::Face({0, 1, 2}, 0)};
        t.radius = 1.5f + p;
        lod.push_back(t);
    }
    m.lods = {lod};
    return m;
}

// A ridge over z = 0 at height 3 between x = ±2, falling to the base
// x -6..6, z -5..5 at y = 0.
WbmModel RidgeModel() {
    WbmModel m;
    m.name = "RIDGE";
    m.materialFile = "RIDGE";
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    m.descs = {{0, {}, {1, 1, 1}, {}}};
    writers::WbmComponent c;
    // Vertices 0 to 3 are the base and 4 and 5 the ends of the ridge. The faces run front (z =
    // -5), right, back, left, with none underneath.
    c.vertices = {{-6, 0, -5}, {6, 0, -5}, {6, 0, 5}, {-6, 0, 5}, {-2, 3, 0}, {2, 3, 0}};
    c.polygons = {writers::Face({0, 1, 5, 4}, 0), writers::Face({1, 2, 5}, 0), writers::Face({2, 3, 4, 5}, 0),
                  writers::Face({3, 0, 4}, 0)};
    // Reaches past the farthest corner, which is sqrt(36 + 25), about 7.81, from the pivot.
    c.radius = 8.0f;
    m.lods = {{c}};
    return m;
}

// One component of 100 triangles, triangle k at x = k.
WbmModel DebrisModel() {
    WbmModel m;
    m.name = "DEBRIS";
    m.materialFile = "DEBRIS";
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    m.descs = {{0, {}, {1, 1, 1}, {}}};
    writers::WbmComponent c;
    // Triangle k owns vertices 3k to 3k + 2 and shares none, so rewriting one triangle leaves its
    // neighbours as they were. Triangle 27 owns 81 to 83 and starts at x = 27, which lets a test
    // tell from a vertex which shape was copied.
    for (int16_t k = 0; k < 100; ++k) {
        const float x = k;
        c.vertices.push_back({x, 0, 0});
        c.vertices.push_back({x + 0.5f, 0, 0});
        c.vertices.push_back({x, 0.5f, 0.25f});
        c.polygons.push_back(writers::Face(
            {static_cast<int16_t>(3 * k), static_cast<int16_t>(3 * k + 1), static_cast<int16_t>(3 * k + 2)},
            0));
    }
    c.radius = 120.0f;
    m.lods = {{c}};
    return m;
}

class ArenaObjectsTest : public SceneTest {
protected:
    // TearDown runs even after a failed assertion, so no later test starts in batch mode.
    void TearDown() override {
        SetBatchMode(false);
        SceneTest::TearDown();
    }
    // The file, the definition and its modelFile all take the model's name, so two models of one
    // name in a test would overwrite each other. The position keeps its default; a caller that
    // wants another sets it before building the object, as the goal test does with x.
    ObjectDef Def(const WbmModel& m) {
        const auto bytes = writers::ModelFileBytes(m);
        writers::WriteFileBytes(dataDir / "Models" / "Mdlshd" / (m.name + ".wbm"), bytes.data(),
                                bytes.size());
        ObjectDef def;
        def.name = m.name;
        def.modelFile = m.name;
        return def;
    }
    static bool Hidden(const EngineObject& o, int i) {
        return o.GetComponent(i)->GetFlags() & kModCompHidden;
    }
};

TEST_F(ArenaObjectsTest, RokShowsThePartOfItsState) {
    ObjectDef def = Def(PartsModel("ROK9", 9));
    RokObject rok(6, &def);
    EXPECT_TRUE(rok.GetFlags() & kFlagNeverCulled);
    EXPECT_FALSE(Hidden(rok, 0));
    for (int i = 1; i < 9; ++i) EXPECT_TRUE(Hidden(rok, i));
    struct Case {
        uint8_t carried;
        int32_t side;
        int16_t level;
        int part;
    };
    // Carried wins over side 0, which would show part 2, and side 0 wins over level 4, which would
    // show part 8. With side -1 the level decides: -1 to 1 keep part 0, -2 gives 7 and 4 gives 8.
    // Level 3 has no part, and LightPart answers -1.
    const Case cases[] = {{1, 0, 4, 0},   {0, 0, 4, 2},   {0, -1, 0, 0}, {0, -1, 1, 0},
                          {0, -1, -1, 0}, {0, -1, -2, 7}, {0, -1, 4, 8}, {0, -1, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "carried " << int(c.carried) << " side " << c.side << " level " << c.level);
        rok.carried = c.carried;
        rok.side = c.side;
        rok.multiplierLevel = c.level;
        rok.UpdateLightParts();
        EXPECT_EQ(rok.LightPart(), c.part);
        // For a part of -1 the comparison holds for each i, so that row demands that all nine
        // parts be hidden.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Hidden(rok, i), i != c.part) << "part " << i;
    }
    // The visible part sits one radius above the surface, along its normal.
    rok.multiplierLevel = 4;
    // The last row left carried at 0 and side at -1, so the level alone brings part 8 back.
    rok.UpdateLightParts();
    rok.GetMotion()->position = {1.0f, 2.0f, 3.0f};
    rok.GetMotion()->surfaceNormal = {0.0f, 0.0f, 1.0f};
    rok.UpdateTransformAtLod();
    const float* world = rok.ComponentWorldTransform(8)->GetMatrix();
    const float radius = rok.GetComponent(8)->sphereRadius;
    EXPECT_GT(radius, 0.0f);
    // Element 11 is the z translation of a row-major matrix. The normal is +z, so the whole lift
    // shows there, added to the position's 3.
    EXPECT_FLOAT_EQ(world[11], 3.0f + radius);
}

TEST_F(ArenaObjectsTest, RokTakesItsCarriersModel) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    // Names of their own let GetName tell which definition the rok has taken.
    scene.GetTeamRokDefinition(0)->name = "Home Rok";
    scene.GetTeamRokDefinition(1)->name = "Away Rok";
    auto* rok = dynamic_cast<RokObject*>(scene.GetObject(6));
    ASSERT_NE(rok, nullptr);
    // Carrier 2 is even and takes definition 0; carrier 3 below is odd and takes definition 1.
    rok->SetCarrierModel(2);
    EXPECT_EQ(rok->GetName(), "Home Rok");
    EXPECT_EQ(rok->carried, 1);
    EXPECT_FALSE(Hidden(*rok, 0));
    rok->SetCarrierModel(3);
    EXPECT_EQ(rok->GetName(), "Away Rok");
    rok->SetCarrierModel(4);  // no skater: nothing changes
    EXPECT_EQ(rok->GetName(), "Away Rok");
    EXPECT_EQ(rok->carried, 1);
    // Set while the rok is still carried, when side does not count. Releasing it with -1 clears
    // carried and refreshes the parts, and side 0 then decides.
    rok->side = 0;
    rok->SetCarrierModel(-1);
    EXPECT_EQ(rok->GetName(), "Rok");
    EXPECT_EQ(rok->carried, 0);
    // The model is exchanged inside the object, so a pointer to the rok stays good across changes
    // of carrier.
    EXPECT_EQ(scene.GetObject(6), rok);
    // The sample rok has two parts: a side shows part 2, which it lacks.
    EXPECT_TRUE(Hidden(*rok, 0));
    EXPECT_TRUE(Hidden(*rok, 1));
}

TEST_F(ArenaObjectsTest, GoalIsNeverDrawnButItsPartsArePlaced) {
    ObjectDef def = Def(PartsModel("GOAL3", 3));
    // Has to be set before construction, as the parts are checked with no update call in between.
    // Part 2 is expected at (12, 4): the object's 10 plus the pivot (2, 4).
    def.x = 10.0f;
    GoalObject goal(7, &def);
    EXPECT_TRUE(goal.GetFlags() & kFlagOutOfPlay);
    for (int i = 0; i < 3; ++i) {
        const float* m = goal.ComponentWorldTransform(i)->GetMatrix();
        EXPECT_FLOAT_EQ(m[3], 10.0f + i);
        EXPECT_FLOAT_EQ(m[7], 2.0f * i);
    }
}

TEST_F(ArenaObjectsTest, RampPlanesComeFromItsBounds) {
    ObjectDef def = Def(RidgeModel());
    RampObject ramp(12, &def);
    EXPECT_TRUE(ramp.GetFlags() & kFlagNeverCulled);
    EXPECT_FALSE(ramp.PlanesComputed());
    // The default lines would call this point left; the first call already uses the ramp's own.
    EXPECT_EQ(ramp.GetLaunchPlane({0.5f, 0.0f, 4.5f}), &ramp.GetPlane(RampObject::kBack));
    ASSERT_TRUE(ramp.PlanesComputed());

    // The planes' top corners lie at 0.33 of the half width, x = 1.98, and not at the model's
    // ridge vertices, x = 2.
    const float ar = 0.33f * 6.0f, al = 0.33f * -6.0f;
    struct LineCase {
        float z, x;
    };
    const LineCase lineEnds[4][2] = {
        {{-5, 6}, {0, ar}}, {{0, ar}, {5, 6}}, {{-5, -6}, {0, al}}, {{0, al}, {5, -6}}};
    for (int k = 0; k < 4; ++k) {
        for (const LineCase& e : lineEnds[k]) {
            const RampObject::Line& line = ramp.GetLine(k);
            EXPECT_NEAR(line.slope * e.z + line.offset, e.x, 1e-5f) << "line " << k;
        }
    }

    struct Case {
        float x, z;
        RampObject::Plane plane;
    };
    const Case cases[] = {{5.0f, 0.0f, RampObject::kRight},  {ar, 0.0f, RampObject::kRight},
                          {-5.0f, 1.0f, RampObject::kLeft},  {0.0f, -4.0f, RampObject::kFront},
                          {0.0f, 4.0f, RampObject::kBack},   {0.0f, 0.0f, RampObject::kBack},
                          {1.0f, -0.5f, RampObject::kFront}, {5.5f, 3.0f, RampObject::kRight}};
    for (const Case& c : cases) EXPECT_EQ(ramp.ClassifyLocal(c.x, c.z), c.plane) << c.x << ", " << c.z;

    // Each plane holds its three corners.
    const Vec3 corners[4][3] = {{{ar, 3, 0}, {6, 0, 5}, {6, 0, -5}},
                                {{al, 3, 0}, {-6, 0, -5}, {-6, 0, 5}},
                                {{ar, 3, 0}, {6, 0, -5}, {-6, 0, -5}},
                                {{al, 3, 0}, {-6, 0, 5}, {6, 0, 5}}};
    // The rows of corners follow the numeric values of Plane, so the two must be reordered
    // together. A corner is in the plane when its offset from the plane's point is perpendicular
    // to the normal; which way the normal faces does not matter here.
    for (int p = 0; p < 4; ++p) {
        const CollisionObj& plane = ramp.GetPlane(static_cast<RampObject::Plane>(p));
        for (const Vec3& c : corners[p]) {
            Vec3 d;
            SubtractVectors(&c, &plane.point, &d);
            EXPECT_NEAR(DotProduct(&d, plane.GetNormal()), 0.0f, 1e-4f) << "plane " << p;
        }
    }
}

TEST_F(ArenaObjectsTest, RescaleDromerPartsScalesTheListedPartsOfEachDromer) {
    Sceneman& scene = MakeEmptyScene();
    ObjectDef def = Def(PartsModel("PARTS3", 3));
    // Id 2 stays empty, so the function has to step over a gap.
    for (int id : {0, 1, 3}) scene.RegisterObject(id, std::make_unique<PlayerObject>(id, &def));
    // A part without geometry is left unscaled even though it is listed.
    scene.GetObject(3)->GetComponent(2)->SetFlags(kModCompNoGeometry);
    // Part 7 does not exist in a model of three. It has to be passed over without ending the list,
    // because part 1 comes after it.
    const int parts[] = {2, 7, 1};
    const int32_t* order = RescaleDromerParts(parts, 3, 2.0f, 3.0f, -1.0f);
    EXPECT_EQ(std::vector<int32_t>(order, order + 4), (std::vector<int32_t>{0, 2, 1, 3}));
    for (int id : {0, 1, 3}) {
        SCOPED_TRACE(id);
        const EngineObject& dromer = *scene.GetObject(id);
        for (int i = 0; i < 3; ++i) {
            const ModComp& c = *dromer.GetComponent(i);
            // Part 1 is scaled in all three dromers, part 2 in 0 and 1 alone, and the unlisted
            // root in none. A scaled part 2 moves its pivot from y = 4 to 12.
            const bool scaled = i == 1 || (i == 2 && id != 3);
            EXPECT_EQ(c.rescaled, scaled ? 1 : 0) << i;
            EXPECT_EQ(c.world.scale.y, scaled ? 3.0f : 1.0f) << i;
            // The pivot (i, 2i, 0) scaled with the part.
            EXPECT_EQ(c.local.translation.y, 2.0f * i * (scaled ? 3.0f : 1.0f)) << i;
        }
    }
}

// Holds one particle system over the debris model. Make has to be called before Vertex, which
// reads through the system it creates.
class ParticleTest : public ArenaObjectsTest {
protected:
    ParticleSystem& Make() {
        def = Def(DebrisModel());
        system = std::make_unique<ParticleSystem>(60, &def);
        return *system;
    }
    // Follows the polygon's index list into the model record itself. The reference shows later
    // rewrites, so a test that needs the old value copies it.
    const Vec3& Vertex(int polygon, int j) {
        ComponentRecord* r = system->GetComponent(0)->record;
        return r->vertices[r->VertexIndices(r->polygons[polygon])[j]];
    }
    ObjectDef def;
    std::unique_ptr<ParticleSystem> system;
};

TEST_F(ParticleTest, SpawnDrawsSixTimesAParticleInOrder) {
    ParticleSystem& p = Make();
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "plain");
        SetRandomSeed(99);
        // Replays the first particle's six draws in the order x, z, y, spin, variant, frame. A
        // draw added or moved in Spawn would shift the values that follow it.
        const float vx = RandomSigned() * 40.0f, vz = RandomSigned() * 40.0f;
        const float vy = (flat ? RandomSigned() : RandomUnit()) * 150.0f;
        const float spin = std::floor(RandomUnit() * 100.0f + 0.5f);
        const int variant = RandomIntInRange(0, 4), frame = RandomIntInRange(0, 19);
        SetRandomSeed(99);
        p.Hide();
        if (flat) {
            p.SpawnFlat(40.0f, 900.0f);
        } else {
            p.Spawn(40.0f, 900.0f);
        }
        // Six draws for each of 100 particles. Seeding restarts the counter too, or the six
        // replayed draws would make it 606.
        EXPECT_EQ(g_RandomDrawCount, 600u);
        EXPECT_EQ(p.GetCount(), 100);
        EXPECT_TRUE(p.IsActive());
        EXPECT_FALSE(p.GetFlags() & kFlagOutOfPlay);
        const Particle& first = p.GetParticle(0);
        EXPECT_EQ(first.velocity.x, vx);
        EXPECT_EQ(first.velocity.z, vz);
        EXPECT_EQ(first.velocity.y, vy);  // the speed limited to 150
        // Life follows the vertical speed: at 80 a plain particle gets 80 / 16 = 5 and a flat one
        // 80 / 32 = 2.5. The flat speed is signed, hence the absolute value.
        EXPECT_EQ(first.life, flat ? std::fabs(vy) * 0.03125f : vy * 0.0625f);
        EXPECT_EQ(first.initialLife, first.life);
        EXPECT_EQ(first.spin, spin);
        EXPECT_EQ(first.variant, variant);
        EXPECT_EQ(first.frame, frame);
    }
    SetRandomSeed(3);
    p.Spawn(1000.0f, 1000.0f);
    // A copy, because the next Spawn overwrites the particle. Equal velocities show that both
    // arguments are limited to 150.
    const Particle limited = p.GetParticle(57);
    SetRandomSeed(3);
    p.Spawn(150.0f, 150.0f);
    EXPECT_EQ(p.GetParticle(57).velocity.x, limited.velocity.x);
    EXPECT_EQ(p.GetParticle(57).velocity.y, limited.velocity.y);
}

TEST_F(ParticleTest, UpdateMovesLivingParticlesAndRewritesTheirTriangles) {
    ParticleSystem& p = Make();
    const Vec3 untouched = Vertex(1, 2);
    for (bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "batch" : "drawn");
        SetBatchMode(batch);
        SetRandomSeed(11);
        p.Spawn(10.0f, 100.0f);
        Particle& live = p.GetParticle(0);
        live = {};
        live.velocity = {1.0f, 2.0f, 3.0f};
        live.life = live.initialLife = 1.0f;
        live.frame = 40.0f;
        live.spin = 75.0f;
        live.variant = 1.0f;
        Particle& dead = p.GetParticle(1);
        // Life stays 0, so the speed set next must not move this particle.
        dead = {};
        dead.velocity = {5.0f, 0.0f, 0.0f};
        const Vec3 before = Vertex(0, 0);
        p.Update(0.1f);
        // Gravity pulls along the world's down, here the object's own -z.
        EXPECT_FLOAT_EQ(live.velocity.z, 3.0f - 3.2f);
        EXPECT_FLOAT_EQ(live.position.x, 0.1f);
        EXPECT_FLOAT_EQ(live.position.z, (3.0f - 3.2f) * 0.1f);
        EXPECT_FLOAT_EQ(live.frame, 7.5f);  // 47.5 wraps
        EXPECT_FLOAT_EQ(live.life, 0.9f);
        EXPECT_EQ(dead.position.x, 0.0f);
        EXPECT_EQ(Vertex(1, 2).y, untouched.y);
        // Motion and life advance in both modes, but batch mode leaves the triangles alone.
        if (batch) {
            EXPECT_EQ(Vertex(0, 0).x, before.x);
        } else {
            // Shape 1 * 20 + 7 is triangle 27, shrunk by the life left.
            EXPECT_FLOAT_EQ(Vertex(0, 0).x, 0.1f + 0.9f * 27.0f);
            // The vertices shrink about the model's origin before they are moved to the particle:
            // x is 0.9 * 27 + 0.1 = 24.4 and z is 0.9 * 0.25 - 0.02 = 0.205.
            EXPECT_FLOAT_EQ(Vertex(0, 2).z, live.position.z + 0.9f * 0.25f);
        }
    }
    // The particles not set by hand may still be living from Spawn. An Update that finds none
    // alive makes the system inactive.
    for (int i = 0; i < 100; ++i) p.GetParticle(i).life = 0.0f;
    p.Update(0.1f);
    EXPECT_FALSE(p.IsActive());
}

TEST_F(ParticleTest, OrientTurnsOnlyTowardNonHorizontalDirections) {
    ParticleSystem& p = Make();
    struct Case {
        Vec3 direction;
        bool turned;
    };
    const Case cases[] = {{{1, 0, 0}, false}, {{0, 1, 0}, false}, {{3, 4, 0}, false},
                          {{0, 0, 2}, true},  {{1, 0, 1}, true},  {{0, 0, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        p.Orient({5.0f, 6.0f, 7.0f}, c.direction);
        EXPECT_TRUE(p.IsActive());
        const float* m = p.GetOrientation()->GetMatrix();
        Vec3 n = c.direction;
        // A zero direction cannot be normalized, and (1, 1, 1) is then used as it stands, not at
        // unit length. (1, 0, 1) becomes about (0.707, 0, 0.707).
        if (!NormalizeVector(&n)) n = {1.0f, 1.0f, 1.0f};
        if (c.turned) {
            // The direction forms the third column, so the object's own z axis points along it.
            EXPECT_FLOAT_EQ(m[2], n.x);
            EXPECT_FLOAT_EQ(m[6], n.y);
            EXPECT_FLOAT_EQ(m[10], n.z);
        } else {
            EXPECT_EQ(m[0], 1.0f);
            EXPECT_EQ(m[5], 1.0f);
            EXPECT_EQ(m[10], 1.0f);
        }
        // The previous position is set along with the current one, and the world transform is up
        // to date without an Update.
        EXPECT_EQ(p.GetMotion()->previousPosition.y, 6.0f);
        EXPECT_FLOAT_EQ(p.GetWorldTransform().GetMatrix()[11], 7.0f);
    }
}

TEST_F(ParticleTest, RunningExplosionsAreStoppedAndHidden) {
    Sceneman& scene = MakeEmptyScene();
    def = Def(DebrisModel());
    for (int id : {60, 61}) scene.RegisterObject(id, std::make_unique<ParticleSystem>(id, &def));
    auto* running = dynamic_cast<ParticleSystem*>(scene.GetObject(61));
    running->Spawn(10.0f, 10.0f);
    // Just object 61 was spawned, yet 2 is expected, so the result must not be read as the number
    // of spawned systems.
    EXPECT_EQ(StopRunningExplosions(scene), 2);
    EXPECT_FALSE(running->IsActive());
    EXPECT_TRUE(running->GetFlags() & kFlagOutOfPlay);
}

}  // namespace

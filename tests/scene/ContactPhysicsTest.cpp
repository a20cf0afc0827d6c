/*
 * Checks how dromers collide, choose someone to check, answer held keys, launch or drop an object
 * and get pushed off obstacles. The fixture puts dromers without models into an empty scene and
 * attaches recording handlers to them. A test makes its calls, then reads the dispatched messages
 * back as (target, message, value), beside the velocities and global results those calls changed.
 * The repeat state, the check results and the scene singleton are global, so tests that build a
 * scene per case set what they use again and destroy the scene before the next case.
 */
#include <cmath>

#include "geometry/RandomStream.h"
#include "scene/GameplayGeometry.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

class ContactPhysicsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Each entry holds 100 plus its index, so a message value tells which row and column were
        // read: 117 is index 17, or 2 * 7 + 3, which is row 2, column 3 of a table seven columns
        // wide.
        for (int i = 0; i < kCheckAnimRows * kCheckAnimColumns; ++i)
            g_CheckAnimTable[i] = static_cast<int16_t>(100 + i);
        // The repeat state is global and decides on which tick a held key sends, so a count left
        // by another test would shift the first message.
        g_HeldKeyRepeat = {};
    }
    void TearDown() override {
        handlers.clear();
        g_HeldKeyRepeat = {};
        SceneTest::TearDown();
    }

    // A dromer with no model at a place, heading and velocity, that records the listed messages.
    PlayerObject& AddDromer(Sceneman& scene, int id, Vec3 position, Vec3 heading, Vec3 velocity,
                            std::initializer_list<int> messages = {}) {
        ObjectDef def = NullDef("Dromer", 1);
        auto object = std::make_unique<PlayerObject>(id, &def);
        // The reference stays good after the std::move below: the move passes ownership to the
        // scene, but the object itself stays where it is.
        PlayerObject& p = *object;
        SurfaceMotion& m = *p.GetMotion();
        m.position = position;
        m.heading = heading;
        m.velocity = velocity;
        m.speedLimit = 1.0f;
        // The handlers are attached before the object is registered and activated, so a message
        // delivered during those steps is recorded too. A test that wants only later messages
        // clears Deliveries() first.
        Listen(p, messages);
        scene.RegisterObject(id, std::move(object));
        scene.ActivateObject(id);
        return p;
    }
    // The fixture owns the handlers and the object gets plain pointers. Each handler is allocated
    // on its own, so its address holds when the vector grows.
    void Listen(EngineObject& o, std::initializer_list<int> messages) {
        for (int msg : messages) {
            handlers.push_back(std::make_unique<RecordingHandler>(&o, msg));
            o.AddMessageHandler(handlers.back().get());
        }
    }
    // The messages delivered so far, as (target, message, value).
    std::vector<std::array<int, 3>> Delivered(Sceneman& scene) {
        // Queued messages reach the handlers only on dispatch. The queue and the record are both
        // emptied afterwards, so a second call returns just what was sent since the first.
        scene.DispatchSceneMessages();
        scene.ClearMessagesToProcess();
        std::vector<std::array<int, 3>> out;
        for (const Delivery& d : Deliveries()) out.push_back({d.target, d.message, d.value});
        Deliveries().clear();
        return out;
    }

    std::vector<std::unique_ptr<RecordingHandler>> handlers;
};

using Messages = std::vector<std::array<int, 3>>;

// Traced for the first case: S = 5 / 7 * 2.5 = 1.79 and t = 0.7 * 1.79 * 2 = 2.5, so row 2, column
// 3 gives 117. In the weak case b = 3 and scale 0.5 give S = 1.07 but t = 0.375, less than 1: both
// dromers still get message 17 with value 0, but no table entry follows.
TEST_F(ContactPhysicsTest, CollideWithPostsChecksAndAnnouncesTheContact) {
    struct Case {
        const char* label;
        float a, b, c;
        // With special alone, the last row is read once per direction: 100 + 28 + 2 = 130 for
        // message 28, and 100 + 28 + 0 = 128 for message 17, as direction 7 reads column 0. With
        // forced as well, the strength picks the row again and dirThis the column for both
        // messages, here 116.
        int special, forced, dirThis, dirOther;
        float scale;
        Messages expected;
        // Tested through the random stream: an announcement draws random numbers, and the other
        // outcomes draw none.
        bool announced;
    };
    // Max speed 1: with b > c, S = b / 7 * (1 - a) * 2.5 and the strength t = 0.7 S x scale;
    // with c >= b, S = t = c / 7 * (1 - a) * 2.5. The table holds 100 + its index.
    const Case cases[] = {
        {"a check of strength 2.5: row 2, column 3",
         0.0f,
         5.0f,
         1.0f,
         0,
         0,
         3,
         0,
         2.0f,
         {{0, 17, 0}, {1, 17, 0}, {0, 28, 117}, {0, 17, 117}},
         true},
        {"direction 7 reads column 0",
         0.0f,
         5.0f,
         1.0f,
         0,
         0,
         7,
         0,
         2.0f,
         {{0, 17, 0}, {1, 17, 0}, {0, 28, 114}, {0, 17, 114}},
         true},
        {"the strength is capped at row 4",
         0.0f,
         100.0f,
         1.0f,
         0,
         0,
         1,
         0,
         2.0f,
         {{0, 17, 0}, {1, 17, 0}, {0, 28, 129}, {0, 17, 129}},
         true},
        {"a hit too weak for a check: no announcement",
         0.0f,
         3.0f,
         1.0f,
         0,
         0,
         3,
         0,
         0.5f,
         {{0, 17, 0}, {1, 17, 0}},
         false},
        {"too weak for anything", 0.0f, 1.0f, 0.5f, 0, 0, 3, 0, 2.0f, {}, false},
        {"special: the last row for both directions",
         0.0f,
         1.0f,
         0.5f,
         1,
         0,
         2,
         7,
         2.0f,
         {{0, 28, 130}, {0, 17, 128}},
         true},
        {"special but forced: the strength's row",
         0.0f,
         5.0f,
         1.0f,
         1,
         1,
         2,
         5,
         2.0f,
         {{0, 17, 0}, {1, 17, 0}, {0, 28, 116}, {0, 17, 116}},
         true},
        {"c of 0 ends after the hit", 0.0f, 5.0f, 0.0f, 0, 0, 3, 0, 2.0f, {{0, 17, 0}, {1, 17, 0}}, false},
        {"c above b: the other's speed",
         0.0f,
         0.5f,
         3.0f,
         0,
         0,
         4,
         0,
         2.0f,
         {{0, 17, 0}, {1, 17, 0}, {0, 28, 111}, {0, 17, 111}},
         true},
        {"a direction past 7 is no contact", 0.0f, 5.0f, 1.0f, 0, 0, 8, 0, 2.0f, {}, false},
        {"a negative direction is no contact", 0.0f, 5.0f, 1.0f, 1, 0, 0, -1, 2.0f, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sceneman& scene = MakeEmptyScene();
        PlayerObject& me = AddDromer(scene, 0, {0, 0, 0}, {0.6f, 0.8f, 0}, {}, {17, 28});
        PlayerObject& other = AddDromer(scene, 1, {1, 0, 0}, {1, 0, 0}, {}, {17});
        // Drops whatever was recorded while the two dromers were set up, so the expected list
        // covers the collision alone.
        Deliveries().clear();
        // Seeding comes right before the call because the draw count must start from 0 for the
        // announcement test below.
        SetRandomSeed(1);
        me.CollideWith(other, c.a, c.b, c.c, c.special, c.forced, c.dirThis, c.dirOther, c.scale);
        EXPECT_EQ(Delivered(scene), c.expected);
        EXPECT_EQ(g_RandomDrawCount > 0, c.announced);
        // The heading without its part along the contact normal, scaled; untouched when ignored.
        const Vec3& v = me.GetMotion()->velocity;
        // A direction outside 0 to 7 on either side makes the call return with the velocity still
        // zero, even when special is set.
        const bool ignored = c.dirThis > 7 || c.dirOther < 0;
        EXPECT_NEAR(v.x, 0.0f, 1e-6f);
        // The other dromer stands along x, so the heading (0.6, 0.8) loses its 0.6 and keeps 0.8
        // in y. A scale of 2 makes that 1.6.
        EXPECT_NEAR(v.y, ignored ? 0.0f : 0.8f * c.scale, 1e-6f);
        // The next case registers ids 0 and 1 again and needs a new scene for them.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

// With b and c at 0 there is no hit, only the new velocity of 0.8 * scale. For the human dromer
// 0.032 is dropped and the old 0.5 stays, while 0.08 is taken. Once humanDromer is null, the same
// 0.032 is applied.
TEST_F(ContactPhysicsTest, TheKeyboardDromerIgnoresAGentleNudge) {
    Sceneman& scene = MakeEmptyScene();
    PlayerObject& me = AddDromer(scene, 0, {0, 0, 0}, {0.6f, 0.8f, 0}, {0.5f, 0, 0});
    PlayerObject& other = AddDromer(scene, 1, {1, 0, 0}, {1, 0, 0}, {});
    scene.humanDromer = &me;
    me.CollideWith(other, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0.04f);  // |v| = 0.032
    EXPECT_EQ(me.GetMotion()->velocity.x, 0.5f);
    me.CollideWith(other, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0.1f);
    EXPECT_NEAR(me.GetMotion()->velocity.y, 0.08f, 1e-6f);
    scene.humanDromer = nullptr;
    // The expected 0.8 * 0.04 = 0.032 holds only for this heading, so it is set again before the
    // last call.
    me.GetMotion()->heading = {0.6f, 0.8f, 0.0f};
    me.CollideWith(other, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0.04f);
    EXPECT_NEAR(me.GetMotion()->velocity.y, 0.032f, 1e-6f);
}

// Reach is measured as dx + dy, so (20, 20) counts as 40 and is too far, like (40, 0). The first
// opponent within reach settles the search: if that one is behind, a later one ahead is not tried.
TEST_F(ContactPhysicsTest, FindCheckTargetPicksAnOpponentAhead) {
    const Vec3 ne{0.6f, 0.8f, 0.0f}, nw{-0.6f, 0.8f, 0.0f};
    struct Case {
        const char* label;
        Vec3 heading;
        Vec3 first, second;  // positions of opponents 1 and 3
        int expected;        // -1 none
    };
    const Case cases[] = {
        {"the first opponent ahead", ne, {10, 0, 0}, {50, 50, 0}, 1},
        {"the first in reach but behind: none, though the second is ahead", ne, {-10, 0, 0}, {10, 0, 0}, -1},
        {"the first out of reach: the second", ne, {40, 0, 0}, {10, 0, 0}, 3},
        {"out of reach by dx + dy", ne, {20, 20, 0}, {50, 50, 0}, -1},
        {"a heading along y has no slope: no contact", {0, 1, 0}, {1, 10, 0}, {50, 50, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sceneman& scene = MakeEmptyScene();
        PlayerObject& me = AddDromer(scene, 0, {0, 0, 0}, c.heading, c.heading);
        // For an opponent at (10, 0) moving at (-1.2, 1.6), the paths cross at (5, 6.67). It gets
        // there in about 4.2 ticks and the dromer, at speed 1, in about 8.3, which gives the
        // difference of 4 used below.
        AddDromer(scene, 1, c.first, nw, {-1.2f, 1.6f, 0});
        AddDromer(scene, 3, c.second, nw, {-1.2f, 1.6f, 0});
        // The value -9 shows whether the call wrote its results; without a target, these globals
        // and the distance must stay as they were.
        g_CheckDirection = g_CheckStrength = -9;
        float distance = -1.0f;
        EngineObject* target = me.FindCheckTarget(distance);
        if (c.expected < 0) {
            EXPECT_EQ(target, nullptr);
            EXPECT_EQ(g_CheckDirection, -9);
            EXPECT_EQ(distance, -1.0f);
        } else {
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->GetId(), c.expected);
            // The crossing lies 4 ticks ahead of the opponent's own: column (9 - 4) / 3.
            EXPECT_EQ(g_CheckDirection, 1);
            EXPECT_EQ(g_CheckStrength, 3);
            EXPECT_FLOAT_EQ(distance, 10.0f);
        }
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

// Bit 0x4 gives 1 and 0x8 gives 2, with 0x4 winning when both are held. Bit 0x2 adds 2 to either,
// so 0xE gives 3, but alone it sends nothing.
TEST_F(ContactPhysicsTest, HeldKeysRepeatEveryEighthTick) {
    struct Case {
        uint32_t keys;
        int value;  // of message 64; -1 none
    };
    const Case turns[] = {{0x4, 1}, {0x8, 2}, {0x6, 3}, {0xA, 4}, {0xC, 1}, {0xE, 3}, {0x2, -1}};
    for (const Case& c : turns) {
        SCOPED_TRACE(c.keys);
        g_HeldKeyRepeat = {};
        Sceneman& scene = MakeEmptyScene();
        PlayerObject& me = AddDromer(scene, 0, {}, {1, 0, 0}, {}, {64});
        me.GetMotion()->steeringScale = 1.0f;
        // Nine ticks are the fewest that show a repeat: one message on the first tick and one on
        // the ninth.
        for (int tick = 0; tick < 9; ++tick) me.TranslateHeldKeys(c.keys);
        Messages expected;
        if (c.value >= 0) expected = {{0, 64, c.value}, {0, 64, c.value}};
        EXPECT_EQ(Delivered(scene), expected);
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }

    g_HeldKeyRepeat = {};
    Sceneman& scene = MakeEmptyScene();
    PlayerObject& me = AddDromer(scene, 0, {}, {1, 0, 0}, {}, {67});
    TestObject& keyboard = AddTestObject(scene, 86, 20);
    Listen(keyboard, {72});
    // Bit 0x1 sends 67 to the dromer and 72 to object 86 in the same tick, and both follow the
    // same eight-tick repeat.
    for (int tick = 0; tick < 9; ++tick) me.TranslateHeldKeys(0x1 | 0x4);
    EXPECT_EQ(Delivered(scene), (Messages{{0, 67, 0}, {86, 72, 0}, {0, 67, 0}, {86, 72, 0}}));
}

TEST_F(ContactPhysicsTest, TheIdleTimerSurvivesHeldKeys) {
    g_NoPeriodEnd = true;
    Sceneman& scene = MakeEmptyScene();
    PlayerObject& me = AddDromer(scene, 0, {}, {1, 0, 0}, {}, {64});
    me.GetMotion()->steeringScale = 1.0f;
    int clock = 1000;
    // The clock moves 33 ms and the match clock is updated before the keys are translated, so idle
    // time can be counted in ticks: 99 ms is too short, 132 ms is enough.
    auto tick = [&](uint32_t keys) {
        clock += 33;
        g_FixedClockMs = clock;
        TheMatch()->UpdateMatchClock();
        me.TranslateHeldKeys(keys);
        return Delivered(scene);
    };
    EXPECT_EQ(tick(0), Messages{});  // the timer starts
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(0), Messages{}) << i;
    EXPECT_EQ(tick(0), (Messages{{0, 64, 0}}));  // 132 ms later
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tick(0), Messages{}) << i;
    EXPECT_EQ(tick(0), Messages{});  // the timer starts again
    EXPECT_EQ(tick(0x4), (Messages{{0, 64, 1}}));
    // The timer started one tick before the key, so the idle tick after this loop comes 9 * 33 =
    // 297 ms after that start and sends at once.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tick(0), Messages{}) << i;
    // Back at 0, the idle tick compares with the time kept from before the key.
    EXPECT_EQ(tick(0), (Messages{{0, 64, 0}}));
    // A speed burst keeps the idle message back.
    for (int i = 0; i < 7; ++i) tick(0);
    me.GetMotion()->steeringScale = 1.5f;
    // Eight ticks are enough to notice a stray message: at normal speed the first would start the
    // timer and the fifth, 132 ms later, would send value 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tick(0), Messages{}) << i;
}

TEST_F(ContactPhysicsTest, LaunchAndDropTakeTheCarriersMotion) {
    Sceneman& scene = MakeEmptyScene();
    PlayerObject& carrier = AddDromer(scene, 0, {1, 2, 3}, {1, 0, 0}, {1, 2, -3});
    carrier.GetOrientation()->cosZ = 0.0f;
    carrier.GetOrientation()->sinZ = 1.0f;
    carrier.GetOrientation()->RotateZ();
    TestObject& rok = AddTestObject(scene, 6, 2);
    Listen(rok, {2, 8, 22});
    // A value other than 0 shows that the launch resets the angle.
    rok.GetMotion()->headingAngle = 1.0f;
    for (bool boosted : {false, true}) {
        LaunchObjectFrom(carrier, rok, boosted);
        const SurfaceMotion& m = *rok.GetMotion();
        const float f = boosted ? 1.2f : 1.0f;
        EXPECT_FLOAT_EQ(m.velocity.x, f);
        EXPECT_FLOAT_EQ(m.velocity.z, 3.0f * f);  // never downward
        EXPECT_EQ(m.position.z, 3.0f);
        EXPECT_EQ(m.headingAngle, 0.0f);
        EXPECT_EQ(rok.GetOrientation()->GetMatrix()[1], -1.0f);
        EXPECT_EQ(Delivered(scene), (Messages{{6, boosted ? 8 : 2, 0}}));
    }
    for (bool right : {true, false}) {
        EngineObject::DropBeside(carrier, rok, right);
        const SurfaceMotion& m = *rok.GetMotion();
        EXPECT_FLOAT_EQ(m.position.y, right ? 2.0f - 6.0f : 2.0f + 6.0f);
        EXPECT_FLOAT_EQ(m.velocity.z, -3.0f);
        EXPECT_EQ(Delivered(scene), (Messages{{6, 22, 0}}));
    }
}

// The id selects the obstacle's shape, and the answer is a unit vector or zero. In the turned case
// the point (0, 10, 0) lies at x = 10 in the gate's own axes, on the outer side of the right post,
// and that side's direction is turned back to world y.
TEST_F(ContactPhysicsTest, ObstacleDirections) {
    struct Case {
        const char* label;
        int id;
        bool turned;  // the obstacle turned 90 degrees about z
        Vec3 point;
        Vec3 expected;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"a multiplier pushes horizontally away", 27, false, {3, 4, 5}, {0.6f, 0.8f, 0}},
        {"a randomizer too", 85, false, {0, -2, 1}, {0, -1, 0}},
        {"a hurdle's front face", 66, false, {0, 2, 3}, {0, 0, 1}},
        {"a hurdle's end", 70, false, {6, 2, 0}, {1, 0, 0}},
        {"a gate's right post, front", 40, false, {3, 5, 4}, {0, 0, 1}},
        {"a gate's right post, outer side", 46, false, {10, 5, 0}, {1, 0, 0}},
        {"a gate's left post, beyond a corner", 51, false, {-10, 5, 10}, {-r, 0, r}},
        {"above the frame: the whole bar", 45, false, {0, 20, 0}, {0, 0, -1}},
        {"a turned gate answers in world axes", 46, true, {0, 10, 0}, {0, 1, 0}},
        {"no obstacle", 10, false, {3, 4, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ObjectDef def = NullDef("Obstacle", 13);
        EngineObject obstacle(c.id, &def);
        if (c.turned) {
            obstacle.GetOrientation()->cosZ = 0.0f;
            obstacle.GetOrientation()->sinZ = 1.0f;
            obstacle.GetOrientation()->RotateZ();
        }
        // The transform is brought up to date after the turn and before the direction is computed
        // from it.
        obstacle.UpdateTransformAtLod();
        // Starting from 9 shows that the zero expected for an id that is no obstacle is really
        // written.
        Vec3 out{9, 9, 9};
        ComputeObstacleDirection(out, obstacle, c.point);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
}

}  // namespace

// The contact decisions: boxes and cylinders of the struck object A in its
// own frame, swept against B's over the tick's moves.
#include <cstring>

#include "behaviours/BehObj_DoNothing.h"
#include "geometry/anim/AnimLibrary.h"
#include "geometry/models/ModComp.h"
#include "scene/BoundBubble.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/ReporterCapture.h"

using namespace plantest;
using testsupport::ReporterCapture;

namespace {

// Any id outside 0 to 2 keeps this one apart from the collision objects of dromer 0.
constexpr int16_t kGateBubble = 60;
constexpr int16_t kDromerBubble = 0;  // collision objects 0 to 2 are dromer 0's

// Stages one contact between a struck object A, number 40, and dromer 0 as B, then asks a decision
// slot for its choice. Each test places the two with Scene or Place, sets what else the slot
// reads, such as a behaviour, health, match time or an animation, and compares the number Decide
// returns. The contact names its two collision objects by id, so both bubbles must be registered
// with the scene before a decision runs.
class ContactDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        b = &Dromer(0);
        // Dromer 1 is created for its place in the scene; the tests that need it fetch it by id.
        Dromer(1);
        a = &Object<EngineObject>(40);
        Bubble(gateBubble, kGateBubble, *a, 1.0f);
        Bubble(dromerBubble, kDromerBubble, *b, 2.0f);
        // The first collision object belongs to the owner, A, and the second to B. The sweeps
        // depend on this order.
        contact.owner = a;
        contact.firstColObj = kGateBubble;
        contact.secondColObj = kDromerBubble;
    }
    void TearDown() override {
        // A test may have left this pointing at one of its locals, so it is cleared before the
        // base takes the scene down.
        b->GetAnimPlayer().assembly = nullptr;
        DecisionTest::TearDown();
    }

    // The scene is given the address of the bubble, so the bubble has to outlive the decisions
    // that look it up. Its transform is the owner's own, so it follows whenever the owner is
    // placed.
    void Bubble(BoundBubble& bubble, int16_t id, EngineObject& owner, float radius) {
        bubble.id = id;
        bubble.owner = &owner;
        bubble.radius = radius;
        bubble.sphere = std::make_unique<BubbleSphere>();
        bubble.transform = &owner.GetWorldTransform();
        scene->RegisterColObj(id, &bubble);
    }

    // A at `at`, turned by a quarter about its vertical axis when asked; B at
    // r in A's frame, having moved by `move` (A's frame) this tick.
    void Scene(Vec3 r, Vec3 move, bool turned = false) {
        TransformObject& o = *a->GetOrientation();
        // Back to no rotation first, so that a quarter turn from an earlier call does not add up.
        o.Reset();
        if (turned) {
            o.cosZ = 0.0f;
            o.sinZ = 1.0f;
            o.RotateZ();
        }
        // A stands away from the origin, so a decision that mixed up world and local coordinates
        // would give a different choice.
        Place(*a, {100.0f, 50.0f, 0.0f});
        Vec3 wr, wm;
        // Position and movement are both turned into the world frame. The same case table
        // therefore holds for a turned A.
        a->GetWorldTransform().RotateVector(&r, &wr);
        a->GetWorldTransform().RotateVector(&move, &wm);
        Place(*b, {100.0f + wr.x, 50.0f + wr.y, wr.z}, wm);
    }
    // A's root component with local bounds.
    void GiveModelBox(Vec3 min, Vec3 max) {
        // One component is enough, since the box is read from the root. The valid flag and the
        // count have to be set along with the bounds.
        a->components = std::make_unique<ModComp[]>(1);
        a->componentCount = 1;
        a->components[0].boundsValid = 1;
        a->components[0].boundsMin = min;
        a->components[0].boundsMax = max;
    }
    // The plan and behaviour are members, so they stay alive after the call. Type 3 is the one
    // that the decisions treat as flying.
    void Fly(int16_t type) {
        flyBehavior.type = type;
        flyPlan.currentBehavior = &flyBehavior;
        b->Run(&flyPlan);
    }

    EngineObject* a = nullptr;
    PlanOwner* b = nullptr;
    BoundBubble gateBubble, dromerBubble;
    CollInteractor contact;
    ObjectPlan flyPlan;
    BehObj_DoNothing flyBehavior;
};

// Choice 2 is a pass through the opening, 0 a hit on the frame and 1 a miss. B's box is swept from
// r to r + move: in the last case its centre goes from z -3 to -1, so its front edge stops at
// -0.5, short of the gate.
TEST_F(ContactDecisions, GateTellsFrameFromOpening) {
    struct Case {
        const char* what;
        Vec3 r, move;
        int16_t choice;
    };
    // B's box: x r.x +- 0.5, y r.y to r.y + 4, z r.z +- 0.5 (bubble radius 2).
    const Case cases[] = {
        {"straight through the middle", {0, 0, -2}, {0, 0, 4}, 2},
        {"brushing the right post", {3.2f, 0, -2}, {0, 0, 4}, 0},
        {"brushing the left post", {-3.2f, 0, -2}, {0, 0, 4}, 0},
        {"under the top bar", {0, 6.5f, -2}, {0, 0, 4}, 0},
        {"over the top bar", {0, 11.5f, -2}, {0, 0, 4}, 1},
        {"beside the gate", {6, 0, -2}, {0, 0, 4}, 1},
        {"short of the opening", {0, 0, -3}, {0, 0, 2}, 1},
    };
    for (bool turned : {false, true}) {
        for (const Case& c : cases) {
            Scene(c.r, c.move, turned);
            EXPECT_EQ(Decide(63, contact), c.choice) << c.what << (turned ? ", gate turned" : "");
        }
    }
}

TEST_F(ContactDecisions, HurdleCountsOneClearingPerFourHundredMs) {
    // B's box: x r.x +- 1, y r.y to r.y + 6, z r.z +- 1.
    Scene({0, 0, -3}, {0, 0, 6});
    struct Step {
        int32_t now;
        int16_t choice;
    };
    // A clearing gives 2 and stamps B with the time; within 400 ms of the stamp the choice is 3.
    // At 10399 only 399 ms have passed. The 3 at 11199 must not renew the stamp of 10800, or
    // 11200, exactly 400 ms after it, could not give 2.
    const Step steps[] = {{10000, 2}, {10399, 3}, {10800, 2}, {11199, 3}, {11200, 2}};
    for (const Step& s : steps) {
        SetMatchTime(s.now);
        EXPECT_EQ(Decide(115, contact, 0, 6, 9), s.choice) << s.now;
    }
    EXPECT_EQ(b->contactStamp, 11200);

    struct Case {
        const char* what;
        Vec3 r;
        float health;
        int16_t choice;
    };
    // Hitting a post gives 1, but 0 when the health is as low as 3. Passing over the middle, or
    // beside the top, gives 0 as well.
    const Case cases[] = {
        {"a post", {3, 0, -3}, 100, 1},
        {"out, at a post", {3, 0, -3}, 3, 0},
        {"over the middle", {0, 6, -3}, 100, 0},
        {"beside the top, under the middle", {0, -5.5f, -3}, 100, 0},
    };
    for (const Case& c : cases) {
        Scene(c.r, {0, 0, 6});
        SetHealth(*b, c.health);
        EXPECT_EQ(Decide(115, contact, 0, 6, 9), c.choice) << c.what;
    }
    // The stamp is unchanged, so contacts that are no clearing do not start a new waiting time.
    EXPECT_EQ(b->contactStamp, 11200);
}

TEST_F(ContactDecisions, BoxesAgainstAsModelBox) {
    GiveModelBox({-2, 0, -2}, {2, 3, 2});
    struct Case {
        const char* what;
        int slot;
        Vec3 r, move;
        int16_t behavior;
        int16_t choice;
    };
    // Slot 59 gives 0 for a touch and 1 for none. Slot 66 gives 0 for a slow touch, 1 for a fast
    // one and 2 when B flies or misses. In the third row the sweep ends at y 8 - 4 = 4, the height
    // that touches in the first row.
    const Case cases[] = {
        {"59 touching", 59, {0, 4, 0}, {}, 0, 0},
        {"59 clear above", 59, {0, 6, 0}, {}, 0, 1},
        {"59 coming down onto it", 59, {0, 8, 0}, {0, -4, 0}, 0, 0},
        {"66 fast onto it", 66, {0, 6, 0}, {0, -4, 0}, 0, 1},
        {"66 slowly onto it", 66, {0, 6, 0}, {0, -1, 0}, 0, 0},
        {"66 flying onto it", 66, {0, 6, 0}, {0, -4, 0}, 3, 2},
        {"66 beside it", 66, {10, 6, 0}, {0, -4, 0}, 0, 2},
    };
    for (const Case& c : cases) {
        // Set for each case, since the behaviour of the case before would otherwise still count.
        Fly(c.behavior);
        Scene(c.r, c.move);
        EXPECT_EQ(Decide(c.slot, contact), c.choice) << c.what;
    }
    b->Run(nullptr);
    // Without components there is no box to touch, so even a B inside the former bounds gets the
    // choice for no contact.
    a->components.reset();
    a->componentCount = 0;
    Scene({0, 2, 0}, {});
    EXPECT_EQ(Decide(59, contact), 1) << "no model, no box";
}

TEST_F(ContactDecisions, CubeAndCylinders) {
    struct Case {
        const char* what;
        int slot;
        Vec3 r, move;
        int16_t choice;
    };
    // B's cube: r +- 2; A's box x +-4.5, y 0 to 5, z +-1.5.
    const Case cases[] = {
        {"cube above", 61, {0, 8, 0}, {}, 1},
        {"cube coming down to touch", 61, {0, 8, 0}, {0, -2, 0}, 0},
        {"cube beside", 61, {7, 2, 0}, {}, 1},
        {"cylinders 1.8 apart", 62, {1.8f, 0, 0}, {}, 0},
        {"thin cylinder 1.8 apart", 64, {1.8f, 0, 0}, {}, 1},
        {"thin cylinder 1.4 apart", 64, {1.4f, 0, 0}, {}, 0},
        {"cylinder above A's", 62, {0, 10.5f, 0}, {}, 1},
        {"cylinder overlapping A's top", 62, {0, 8, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        Scene(c.r, c.move);
        EXPECT_EQ(Decide(c.slot, contact), c.choice) << c.what;
    }
    // In message form A is the owner and B the object the value names.
    MsgInteractor heard;
    // There are no collision objects in a message, so the third argument of Decide picks B by
    // object number: 0 is the dromer placed 1.8 away.
    heard.owner = a;
    heard.messageId = 5;
    Scene({1.8f, 0, 0}, {});
    EXPECT_EQ(Decide(62, heard, 0), 0);
    EXPECT_EQ(Decide(62, heard, 1, 6, 9), 1) << "dromer 1 stands far off";
    EXPECT_EQ(Decide(64, heard, 0, 6, 9), 1);
    // An unknown object counts as no contact and is not reported as an error.
    EXPECT_EQ(Decide(62, heard, 77, 6, 9), 1) << "no object 77";
}

TEST_F(ContactDecisions, BsMotionBehaviourAndAnimation) {
    // The movement is per tick and the limits are per second. At 30 ticks a second 0.02 is 0.6 and
    // 0.5 is 15.
    Scene({}, {0, 0.02f, 0});
    EXPECT_EQ(Decide(16, contact), 0);
    EXPECT_EQ(Decide(48, contact), 1) << "0.6 a second";
    Scene({}, {0, 0.5f, 0});
    EXPECT_EQ(Decide(16, contact), 0);
    EXPECT_EQ(Decide(48, contact), 0) << "15 a second";
    Scene({}, {0, 1.0f, 0});
    // At 30 a second slot 16 changes its choice, while 15 was not enough.
    EXPECT_EQ(Decide(16, contact), 1);
    // Type 3 makes slot 48 choose 1 in spite of the speed, and type 4 does not.
    Fly(3);
    EXPECT_EQ(Decide(48, contact), 1) << "flying";
    Fly(4);
    EXPECT_EQ(Decide(48, contact), 0);
    b->Run(nullptr);

    EXPECT_EQ(Decide(53, contact), 1) << "no assembly";
    AnimAssembly duck;
    std::strncpy(duck.name, "AA_QuikDuck", sizeof duck.name);
    b->GetAnimPlayer().assembly = &duck;
    EXPECT_EQ(Decide(53, contact), 0);
    // One more letter is enough to fail, so the whole name is compared and not just its beginning.
    std::strncpy(duck.name, "AA_QuikDuckX", sizeof duck.name);
    EXPECT_EQ(Decide(53, contact), 1);
    EXPECT_EQ(Decide(46, contact, 0, 6, 9), 0);
}

TEST_F(ContactDecisions, ContactDirectionComesFromBehindMovingTheSameWay) {
    BoundBubble other;
    Bubble(other, 3, *scene->GetObject(1), 1.0f);  // collision object 3 is dromer 1's
    // The first collision object now belongs to dromer 1, so the decision compares two dromers
    // instead of A and B.
    contact.firstColObj = 3;
    struct Case {
        Vec3 p, q, headingQ;
        int16_t choice;
    };
    // p and q are the places of dromer 1 and of B. Dromer 1 heads along y in each case, so choice
    // 0 needs B at a smaller y, near enough and heading along y too.
    const Case cases[] = {
        {{0, 0, 0}, {0, -10, 0}, {0, 1, 0}, 0},   // B behind, same way
        {{0, 0, 0}, {0, 10, 0}, {0, 1, 0}, 1},    // ahead
        {{0, 0, 0}, {0, -10, 0}, {1, 0, 0}, 1},   // behind, crossing
        {{0, 0, 0}, {0, -160, 0}, {0, 1, 0}, 1},  // too far
    };
    for (const Case& c : cases) {
        Place(*scene->GetObject(1), c.p, {0, 1, 0});
        Place(*b, c.q, c.headingQ);
        EXPECT_EQ(Decide(27, contact), c.choice) << c.q.y;
    }
}

TEST_F(ContactDecisions, OwnerAttachedKeepsAChoiceOfZeroOrMore) {
    RokObject& rok = Rok();
    PlanOwner& holder = *static_cast<PlanOwner*>(scene->GetObject(1));
    // The owner is the rok here, because the decision asks whom it is attached to.
    contact.owner = &rok;
    EXPECT_EQ(Decide(0, contact, 0, 6, 5), 0) << "not attached";
    Attach(rok, 1);
    // The last argument of Decide is the choice made so far. While the rok is attached, a choice
    // of 0 or more comes back unchanged; unattached, even 5 turns into 0.
    EXPECT_EQ(Decide(0, contact, 0, 6, 0), 0) << "first decision of the list";
    EXPECT_EQ(Decide(0, contact, 0, 6, 3), 3);
    // A negative choice: does the striker of bubble A (dromer 0's) catch the holder?
    contact.firstColObj = kDromerBubble;
    Place(rok, {0, 0, 0});
    Place(holder, {0, 0, 0}, {0, 1, 0});
    // B is 5 behind the holder and moves 1.5 against the holder's 1, so it catches up. An equal
    // speed of 1 or a distance of 8, past the limit of 7.5, gives 1 instead.
    Place(*b, {0, -5, 0}, {0, 1.5f, 0});
    EXPECT_EQ(Decide(0, contact, 0, 6, -1), 0);
    Place(*b, {0, -5, 0}, {0, 1.0f, 0});
    EXPECT_EQ(Decide(0, contact, 0, 6, -1), 1) << "not faster";
    Place(*b, {0, -8, 0}, {0, 1.5f, 0});
    EXPECT_EQ(Decide(0, contact, 0, 6, -1), 1) << "7.5 or more away";
    // With dromer 0 as the holder, the striker belongs to the holder's own side, and the same
    // place and speed no longer count.
    Attach(rok, 0);
    Place(*b, {0, -5, 0}, {0, 1.5f, 0});
    EXPECT_EQ(Decide(0, contact, 0, 6, -1), 1) << "same side";
}

TEST_F(ContactDecisions, TripleContactAndMissingCollisionObjects) {
    BoundBubble centre, first, second;
    Bubble(centre, 27, *b, 1.0f);
    Bubble(first, 20, *b, 1.0f);
    Bubble(second, 24, *b, 1.0f);
    for (BoundBubble* bubble : {&centre, &first, &second}) {
        // Without a transform the spheres do not follow B, so the x values set below decide the
        // distances.
        bubble->transform = nullptr;
        bubble->sphere->component = -2;
    }
    // Each radius is 1, so two spheres touch when their centres are less than 2 apart: 5 is clear
    // and 1.5 touches. Contact with the second alone gives 2. Contact with the first gives 1, even
    // while the second touches as well.
    first.sphere->x = 5;
    second.sphere->x = -5;
    EXPECT_EQ(Decide(122, contact), 0);
    second.sphere->x = 1.5f;
    EXPECT_EQ(Decide(122, contact), 2);
    first.sphere->x = 1.5f;
    EXPECT_EQ(Decide(122, contact), 1);

    ReporterCapture capture;
    // With collision object 24 gone the lookup has to end in a fatal report, which FatalOf catches
    // and returns as text.
    scene->ForgetColObj(24, &second);
    EXPECT_EQ(ReporterCapture::FatalOf([&] { Decide(122, contact); }), "ERROR: GetColObjPtr: NULL Pointer\n");
    // No bubble is registered as 99, so the slots that read the second collision object of the
    // contact fail in the same way.
    contact.secondColObj = 99;
    EXPECT_EQ(ReporterCapture::FatalOf([&] { Decide(46, contact); }), "ERROR: GetColObjPtr: NULL Pointer\n");
    EXPECT_EQ(ReporterCapture::FatalOf([&] { Decide(63, contact); }), "ERROR: GetColObjPtr: NULL Pointer\n");
}

}  // namespace

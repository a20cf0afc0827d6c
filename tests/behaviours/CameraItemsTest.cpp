// The camera items on a camera in a scene: chase transitions, circle offsets,
// watch and head-track steering, trajectory and pass framing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/CCircleTrack.h"
#include "behaviours/CHeadTrack.h"
#include "behaviours/CTrack.h"
#include "behaviours/CTrackPasser_Receiver.h"
#include "behaviours/CTrackTraj.h"
#include "behaviours/CWatch.h"
#include "behaviours/CameraItemSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/HudDouble.h"

using namespace scenetest;

namespace {

constexpr float kPi = 3.14159265f;

// Stands in for the scene's main camera and keeps the id of each message sent to it, dropping the
// other three arguments. The override does not call the base class, so a posted message has no
// further effect on the camera.
class RecordingCamera : public CameraObject {
public:
    using CameraObject::CameraObject;
    void PostMessage(int msgId, int, int, int) override { posted.push_back(msgId); }
    std::vector<int> posted;
};

// Tests a point against the inner arena ellipsoid: the sum is 1 on the shell and smaller inside.
// The extra 0.0001 admits a point that was pulled back onto the shell and came out a rounding
// error beyond it.
bool InsideInner(const Vec3& p) {
    const CollisionEllipsoid& e = g_InnerArenaEllipsoid;
    return p.x * p.x * e.invA2 + p.y * p.y * e.invB2 + p.z * p.z * e.invC2 <= 1.0001f;
}

// Puts a recording camera and one dromer, the human's, into an otherwise empty scene. A test takes
// an item from its pool through Item, which binds it to the camera, then sets targets and offsets
// and calls Process itself, one call per tick. Results are read back from the camera, its motion
// and the item. Nothing advances between those calls, so tick counts can be checked exactly.
class CameraItems : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The pools must exist before Item or a behaviour test asks for one, and they are created
        // before they are preallocated.
        CreateBehaviorPools();
        CreateAgendaPools();
        PreallocateBehaviorPools();
        PreallocateAgendaPools();
        Sceneman& scene = MakeEmptyScene();
        // Rate and tick length are separate fields and must be set as a pair. The expected values
        // below rest on 30 ticks per second.
        TheMatch()->tickRate = 30.0f;
        TheMatch()->tickTime = 1.0f / 30.0f;
        dromer = &AddTestObject(scene, 0, 1);
        scene.humanDromer = dromer;
        ObjectDef def = NullDef("Main_Camera", 6);
        auto owned = std::make_unique<RecordingCamera>(kMainCameraId, &def);
        // The raw pointer is taken before the move, because the scene owns the camera from
        // RegisterObject on.
        camera = owned.get();
        scene.RegisterObject(kMainCameraId, std::move(owned));
        motion = camera->GetMotion();
        motion->position = {0.0f, 0.0f, 0.0f};
    }
    // Undoes SetUp in reverse. Items go back first, while their pools and the camera they were set
    // up for still exist; the scene goes last.
    void TearDown() override {
        for (AgendaItem* item : items) item->Release();
        DestroyBehaviorPools();
        DestroyAgendaPools();
        SceneTest::TearDown();
    }
    // Finds the pool by T::kKind, so the cast holds as long as that kind's pool makes objects of
    // type T. The item is remembered for release in TearDown, and a test must not release it
    // itself.
    template <class T>
    T* Item() {
        auto* item = static_cast<T*>(FindAgendaPool(T::kKind)->Acquire());
        item->Init(camera, nullptr);
        items.push_back(item);
        return item;
    }
    // Writes the position to both the motion state and the world transform, so that an item sees
    // the same place whichever of the two it reads.
    void PlaceDromer(Vec3 p) {
        dromer->GetMotion()->position = p;
        dromer->GetWorldTransform().SetTranslation(p.x, p.y, p.z);
    }

    TestObject* dromer = nullptr;
    RecordingCamera* camera = nullptr;
    SurfaceMotion* motion = nullptr;
    // Items handed out by Item and still to be released. Those a behaviour acquires for itself are
    // not listed here.
    std::vector<AgendaItem*> items;
};

// A first target gives 1.5 s of free chase, a later change 0.75 s (at least
// 10 ticks); the camera turns by the remaining angle over min(ticks left, 6).
TEST_F(CameraItems, ChaseTransitionTicksAndTurn) {
    PlaceDromer({0.0f, 30.0f, 0.0f});
    dromer->GetMotion()->heading = {0.0f, 1.0f, 0.0f};
    camera->SetTrackedObject(dromer);
    // The camera starts facing +x with the dromer straight along +y, so a quarter turn remains.
    // Spread over 6 ticks, that is 15 degrees, about 0.262 rad, in the first one.
    motion->heading = {1.0f, 0.0f, 0.0f};
    auto* track = Item<CTrack>();
    track->Process(0);
    EXPECT_EQ(track->transition, 44);  // 45, less the tick just run
    const float turned = std::atan2(motion->heading.y, motion->heading.x);
    EXPECT_NEAR(turned, kPi / 2 / 6, 0.02f);
    EXPECT_EQ(camera->previousTrackedId, 0);
    // Each tick takes one off the count while the target stays the same: 44 - 10 = 34.
    for (int i = 0; i < 10; ++i) track->Process(0);
    EXPECT_EQ(track->transition, 34);

    TestObject& other = AddTestObject(*TheSceneman(), 1, 1);
    other.GetWorldTransform().SetTranslation(10.0f, 30.0f, 0.0f);
    camera->SetTrackedObject(&other);
    track->Process(0);
    // The change of target replaces the 34 ticks left instead of adding to them. 0.75 s at 30
    // ticks per second is 22.5, which counts as 22, less the tick just run.
    EXPECT_EQ(track->transition, 21);

    TheMatch()->tickRate = 10.0f;  // a slow clock still gives 10 ticks
    camera->SetTrackedObject(dromer);
    // 0.75 s at this rate is 7.5 ticks, so the minimum of 10 applies, and one has been run. The
    // rate is therefore read when the target changes, not when the item is set up.
    track->Process(0);
    EXPECT_EQ(track->transition, 9);
}

TEST_F(CameraItems, ChaseSettlesBehindTheTargetInsideTheDrome) {
    const float floor = g_ArenaEllipsoid.SurfaceHeight(0.0f, 0.0f);
    PlaceDromer({0.0f, 0.0f, floor});
    dromer->GetMotion()->heading = {0.0f, 1.0f, 0.0f};
    dromer->GetMotion()->surfaceNormal = {0.0f, 0.0f, 1.0f};
    camera->SetTrackedObject(dromer);
    motion->position = {0.0f, -40.0f, floor + 5.0f};
    auto* track = Item<CTrack>();
    // 200 ticks outlast the 45 of the first transition, so the checks see the settled chase and
    // not the approach from 40 units away.
    for (int i = 0; i < 200; ++i) track->Process(0);
    EXPECT_EQ(track->transition, 0);
    EXPECT_TRUE(InsideInner(motion->position));
    // FollowDistance (12) from the target, behind it and above the floor.
    const Vec3 p = motion->position;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + (p.z - floor) * (p.z - floor)), 12.0f, 0.05f);
    // The target faces +y, so behind it means a negative y.
    EXPECT_LT(p.y, -5.0f);
    EXPECT_GT(p.z, floor);
    EXPECT_GT(motion->heading.y, 0.5f);
}

TEST_F(CameraItems, ChaseWithoutATargetIsFatal) {
    auto* track = Item<CTrack>();
    // No target was set on the camera, and Init does not supply one for this item. The whole
    // message is compared, including its newline.
    EXPECT_EQ(FatalOf([&] { track->Process(0); }), "CTrack::Process(): Null pointer for model to track\n");
}

TEST_F(CameraItems, CircleOffsetsFromTheHumanDromer) {
    struct Case {
        Vec3 dromerAt;
        Vec3 offset;
        Vec3 expected;
    };
    // The expected point is the dromer's position plus (offset x, 12 + offset y, 0.5). In the
    // second case that gives 10 + 3 = 13, -20 + 12 - 2 = -10 and 1 + 0.5 = 1.5; the z offset of 7
    // has no effect.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 12.0f, 0.5f}},
        {{10.0f, -20.0f, 1.0f}, {3.0f, -2.0f, 7.0f}, {13.0f, -10.0f, 1.5f}},
    };
    auto* circle = Item<CCircleTrack>();
    for (const Case& c : cases) {
        PlaceDromer(c.dromerAt);
        camera->eyeOffset[0] = c.offset.x;
        camera->eyeOffset[1] = c.offset.y;
        camera->eyeOffset[2] = c.offset.z;
        circle->Process(0);
        // The test never sets a tracked object: the item takes the scene's human dromer, whose id
        // is 0.
        EXPECT_EQ(camera->trackedId, 0);
        EXPECT_NEAR(motion->position.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(motion->position.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(motion->position.z, c.expected.z, 1e-4f);
        const Vec3 to{c.dromerAt.x - motion->position.x, c.dromerAt.y - motion->position.y,
                      c.dromerAt.z - motion->position.z};
        const float l = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        // The heading must be a unit vector from the camera to the dromer. In the first case that
        // is (0, -12, -0.5) over 12.01, so y is about -0.999.
        EXPECT_NEAR(motion->heading.y, to.y / l, 1e-4f);
    }
    // Near the end of the drome the point is pulled back onto the inner shell.
    PlaceDromer({0.0f, 180.0f, 0.0f});
    camera->eyeOffset[0] = camera->eyeOffset[1] = camera->eyeOffset[2] = 0.0f;
    circle->Process(0);
    // Without the pull-back the camera would stand at y = 180 + 12 = 192.
    EXPECT_NEAR(motion->position.y, 185.3f, 0.05f);
    EXPECT_TRUE(InsideInner(motion->position));
}

TEST_F(CameraItems, CircleOnAnObjectThatIsNoDromerIsFatal) {
    TestObject& rok = AddTestObject(*TheSceneman(), 6, 2);
    // The item reads the human dromer from the scene, so replacing it there is enough to give it a
    // wrong target.
    TheSceneman()->humanDromer = &rok;
    auto* circle = Item<CCircleTrack>();
    EXPECT_EQ(FatalOf([&] { circle->Process(0); }),
              "CCircleTrack::Process(): Model to track is not a dromer\n");
}

TEST_F(CameraItems, WatchStandsBehindTheTrackedObject) {
    TestObject& rok = AddTestObject(*TheSceneman(), 6, 2);
    rok.GetMotion()->position = {0.0f, 20.0f, 0.0f};
    PlaceDromer({0.0f, 0.0f, 0.0f});
    camera->SetTrackedObject(dromer);
    camera->SetLookAtObject(&rok);
    auto* watch = Item<CWatch>();
    // With no distance set, the camera stands on the tracked object itself, raised by the third
    // offset.
    camera->eyeOffset[1] = 0.0f;
    camera->eyeOffset[2] = 3.0f;
    watch->Process(0);
    EXPECT_NEAR(motion->position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(motion->position.z, 3.0f, 1e-5f);
    camera->eyeOffset[1] = 10.0f;
    camera->eyeOffset[2] = 0.0f;
    watch->Process(0);
    // The second offset is a distance back along the line from the watched object through the
    // tracked one. The rok lies at +y, so 10 units back is y = -10.
    EXPECT_NEAR(motion->position.y, -10.0f, 1e-5f);
    EXPECT_NEAR(motion->heading.y, 1.0f, 1e-5f);  // toward the midpoint (0, 10, 0)
    // The tracked object stays set, so the missing look-at object alone brings on the fatal error.
    camera->SetLookAtObject(nullptr);
    EXPECT_EQ(FatalOf([&] { watch->Process(0); }), "CWatch::Process(): Null pointer for model to watch\n");
}

TEST_F(CameraItems, HeadTrackWithoutAHeadComponentDoesNothing) {
    auto* head = Item<CHeadTrack>();
    // Init has already chosen the human dromer as the target, before the first tick.
    EXPECT_EQ(camera->trackedId, 0);
    EXPECT_EQ(camera->positionWindow.length, 1);
    motion->position = {1.0f, 2.0f, 3.0f};
    camera->viewMode = 1;
    // View mode 1 with flag 8 would move the reticle to the right if the dromer had a head, so an
    // unchanged 0.5 shows that steering is skipped too.
    dromer->GetMotion()->controlFlags = 8;
    head->Process(0);
    EXPECT_FLOAT_EQ(motion->position.x, 1.0f);
    EXPECT_FLOAT_EQ(camera->reticleX, 0.5f);
}

TEST_F(CameraItems, HeadTrackRidesTheHeadAndSteersTheReticle) {
    ObjectDef def = NullDef("Skater", 1);
    def.modelFile = "DROMER";
    auto skater = std::make_unique<TestObject>(2, &def);
    // The model must supply the head component, because its transform is dereferenced below. An
    // assertion stops the test here if it does not.
    ASSERT_GT(skater->componentCount, CHeadTrack::kHeadComponent);
    TestObject* s = skater.get();
    TheSceneman()->RegisterObject(2, std::move(skater));
    TheSceneman()->humanDromer = s;
    auto* head = Item<CHeadTrack>();
    camera->SetTrackedObject(s);
    s->GetMotion()->heading = {0.0f, 1.0f, 0.0f};
    head->Process(0);
    // Elements 3, 7 and 11 of the matrix hold the x, y and z translation.
    const float* m = s->ComponentWorldTransform(CHeadTrack::kHeadComponent)->GetMatrix();
    EXPECT_FLOAT_EQ(motion->position.x, m[3]);
    EXPECT_FLOAT_EQ(motion->heading.y, 1.0f);

    struct Case {
        uint16_t flags;
        int ticks;
        float x, y;
    };
    const float r = 1.0f / 30.0f;
    // The reticle moves 1/30 per tick, so three ticks from the centre reach 0.6 or 0.4, with y
    // growing downwards. Flags 9 combine right (8) and up (1). Forty ticks would reach 1.83
    // without the stop at 1.
    const Case cases[] = {
        {8, 3, 0.5f + 3 * r, 0.5f},  // right
        {4, 3, 0.5f - 3 * r, 0.5f},  // left
        {1, 3, 0.5f, 0.5f - 3 * r},  // up
        {2, 3, 0.5f, 0.5f + 3 * r},  // down
        {9, 3, 0.5f + 3 * r, 0.5f},  // across wins over up
        {8, 40, 1.0f, 0.5f},         // stops at the edge
    };
    for (const Case& c : cases) {
        // Back to the centre for each case, since the reticle keeps its place from one tick to the
        // next.
        camera->reticleX = camera->reticleY = 0.5f;
        camera->viewMode = 1;
        s->GetMotion()->controlFlags = c.flags;
        for (int i = 0; i < c.ticks; ++i) head->Process(0);
        EXPECT_NEAR(camera->reticleX, c.x, 1e-5f) << c.flags;
        EXPECT_NEAR(camera->reticleY, c.y, 1e-5f) << c.flags;
    }
    // The control flags still say right from the last case, so it is the view mode that keeps the
    // reticle still.
    camera->viewMode = 0;
    camera->reticleX = 0.5f;
    head->Process(0);
    EXPECT_FLOAT_EQ(camera->reticleX, 0.5f);

    // Looking at the rok: 150 units ahead of the dromer and 10 up.
    TestObject& rok = AddTestObject(*TheSceneman(), 6, 2);
    rok.GetMotion()->position = {0.0f, 400.0f, 0.0f};
    camera->SetLookAtObject(&rok);
    head->Process(0);
    EXPECT_NEAR(motion->position.y, m[7] + 150.0f, 1e-3f);
    EXPECT_NEAR(motion->position.z, m[11] + 10.0f, 1e-3f);
}

// The HUD shows the reticle inside the shot view, and the camera's view mode
// reaches the HUD's reticle and shot power; the head camera shows its frame.
TEST_F(CameraItems, TheHeadCameraDrivesTheHudsShotOverlay) {
    auto* hud = new HudDouble;
    // The singleton slot holds the double from here until Destroy at the end, so hud must not be
    // read after that.
    g_GameSingletons[GameSingletons::InfoBar].Reset<Renderer>(hud);
    auto* head = Item<CHeadTrack>();
    // Set as a plain field, so the HUD hears of a mode only from the SetViewMode calls below. The
    // list is compared in full and in order.
    camera->viewMode = 1;
    camera->reticleX = 1.0f;
    camera->reticleY = 0.25f;
    head->Process(0);  // the test dromer has no head: the reticle stays where Init put it
    camera->SetViewMode(1);
    camera->SetViewMode(3);
    EXPECT_EQ(hud->said,
              (std::vector<std::string>{"reticle at 50,32", "reticle mode 1", "power 0", "reticle mode 3"}));
    // Emptied so that the next comparison covers just the two ViewIt calls, which together leave a
    // single entry.
    hud->said.clear();
    ObjectDef def = NullDef("Head_Cam", 6);
    CameraObject shot(kHeadCameraId, &def);
    shot.SetTrackedObject(dromer);
    shot.ViewIt();
    camera->SetTrackedObject(dromer);
    camera->ViewIt();
    EXPECT_EQ(hud->said, std::vector<std::string>{"shot camera"});
    g_GameSingletons[GameSingletons::InfoBar].Destroy();
}

TEST_F(CameraItems, TrajectoryHoldsUntilAPathIsSetThenFollowsItsPhases) {
    TestObject& rok = AddTestObject(*TheSceneman(), 6, 2);
    rok.GetMotion()->position = {0.0f, 50.0f, 0.0f};
    camera->SetLookAtObject(&rok);
    motion->position = {5.0f, 5.0f, 5.0f};
    auto* traj = Item<CTrackTraj>();
    EXPECT_EQ(traj->pathMode, CTrackTraj::kHold);
    PlaceDromer({30.0f, 30.0f, 0.0f});
    for (int i = 0; i < 5; ++i) traj->Process(0);
    EXPECT_FLOAT_EQ(motion->position.x, 5.0f);
    EXPECT_EQ(camera->trackedId, 0);  // the human's dromer was taken as the target

    traj->SetLinePath();
    EXPECT_EQ(traj->pathMode, CTrackTraj::kLine);
    traj->SetPathPosition(9500);
    traj->Process(0);
    EXPECT_FLOAT_EQ(motion->position.x, 5.0f);
    // The camera is still at (5, 5, 5) but already turns to the rok at (0, 50, 0): the direction
    // is (-5, 45, -5), so y is 45 / 45.55, about 0.988.
    EXPECT_NEAR(motion->heading.y, 45.0f / std::sqrt(25.0f + 45.0f * 45.0f + 25.0f), 1e-5f);
    traj->SetPathPosition(20000);
    camera->eyeOffset[0] = 1.5f;
    // At this path position the camera does move, from x = 5 to 8. The item zeroes the eye offset
    // in the same tick, so an offset has to be set again to act on a later one.
    traj->Process(0);
    EXPECT_FLOAT_EQ(motion->position.x, 8.0f);
    EXPECT_FLOAT_EQ(camera->eyeOffset[0], 0.0f);
    traj->SetOrbit(0.0f, 10.0f);
    // This orbit call ends the line path and puts the item back on hold.
    EXPECT_EQ(traj->pathMode, CTrackTraj::kHold);
}

TEST_F(CameraItems, PassFramingPostsItsMessages) {
    PlaceDromer({0.0f, 0.0f, 0.0f});
    camera->SetTrackedObject(dromer);
    motion->position = {0.0f, -20.0f, 5.0f};
    auto* pass = Item<CTrackPasser_Receiver>();
    pass->Process(0);  // no receiver
    // With nobody to look at, the item posts 53 and leaves the camera where it was.
    EXPECT_EQ(camera->posted, (std::vector<int>{53}));
    EXPECT_FLOAT_EQ(motion->position.y, -20.0f);

    camera->posted.clear();
    TestObject& receiver = AddTestObject(*TheSceneman(), 1, 1);
    receiver.GetMotion()->position = {0.0f, 100.0f, 0.0f};  // too far
    camera->SetLookAtObject(&receiver);
    pass->Process(0);
    // The list was cleared, so 79 is the sole message of this tick: a receiver out of range is
    // reported differently from a missing one.
    EXPECT_EQ(camera->posted, (std::vector<int>{79}));

    // The previous velocity is shared by every item of the class.
    dromer->GetMotion()->velocity = {1.0f, 2.0f, 3.0f};
    // The tick stores the passer's velocity in a static member, which outlives this item and is
    // seen by the others of its class.
    pass->Process(0);
    EXPECT_FLOAT_EQ(CTrackPasser_Receiver::s_previousVelocity.y, 2.0f);
}

TEST_F(CameraItems, CameraBehavioursOwnTheirPositioningAndViewItems) {
    struct Case {
        int type;
        int first;
    };
    // Pairs a behaviour type with the kind of its first agenda item. The second item is of kind 23
    // in all five, and the third slot stays empty.
    for (const Case c : {Case{8, 19}, Case{9, 21}, Case{10, 20}, Case{13, 22}, Case{22, 34}}) {
        GameBehaviorObject* b = FindBehaviorPool(c.type)->Acquire();
        if (c.type == 22 || c.type == 8 || c.type == 10 || c.type == 13 || c.type == 9) {
            // The target is set before Init, which creates the behaviour's items on this camera.
            camera->SetTrackedObject(dromer);
            b->Init(camera, nullptr, 0);
        }
        // Asserted, not just expected, because the next line dereferences the slot.
        ASSERT_NE(b->agenda[0], nullptr) << c.type;
        EXPECT_EQ(b->agenda[0]->kind, c.first) << c.type;
        EXPECT_EQ(b->agenda[1]->kind, 23) << c.type;
        EXPECT_EQ(b->agenda[2], nullptr) << c.type;
        EXPECT_EQ(b->agenda[1]->ownedByBehavior, 1);
        EXPECT_EQ(b->type, c.type);
        // The behaviour goes back to its pool before the next case and before TearDown destroys
        // the pools.
        b->Release();
    }
}

}  // namespace

// The camera: projection numbers, smoothing windows, the per-tick view and
// the draw stack; the free camera and the autopilot switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/FreeCamera.h"
#include "scene/RenderInterpolator.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/PortOverride.h"

using namespace scenetest;

namespace {

// The angle is half the field of view, about 42.5 degrees: a point at x = kTan * z lies on the
// edge of the view.
const float kTan = std::tan(0.7417649f);

struct Projected {
    float x, y, depth;  // pixels, and z / w
};

// Takes the matrix row by row against the column (x, y, z, 1) and divides by w. With the
// perspective matrix w is kTan * z, so a point needs a z other than 0 in eye space or the division
// fails to give a pixel.
Projected Project(const TransformObject& t, Vec3 p) {
    const float* m = t.GetMatrix();
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m[i * 4] * p.x + m[i * 4 + 1] * p.y + m[i * 4 + 2] * p.z + m[i * 4 + 3];
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

// The view covers the whole frame from origin (0, 0), so its centre is at w / 2, h / 2 and its
// right edge at w - 1.
ViewportRecord Viewport(int w, int h) {
    ViewportRecord v;
    InitViewport(v, nullptr, w, h, w, w, h, 0, 0);
    return v;
}

}  // namespace

TEST(CameraProjection, ViewportRecordIsFilledFromTheFrame) {
    ViewportRecord v;
    InitViewport(v, nullptr, 800, 600, 800, 640, 480, 80, 60);
    // The size comes from the frame, 800 * 600 = 480000, while the edges below come from the 640 x
    // 480 view and leave out the origin: 640 - 1 = 639, not 719.
    EXPECT_EQ(v.frameSize, 480000);
    EXPECT_FLOAT_EQ(v.rightEdge, 639.0f);
    EXPECT_FLOAT_EQ(v.bottomEdge, 479.0f);
    EXPECT_EQ(v.viewTransform, nullptr);
    EXPECT_EQ(v.originX, 80);
}

// Both screen axes use the half width, limited to 4/3 of the half height.
TEST(CameraProjection, ProjectionMatrixForViewSizes) {
    struct Case {
        int w, h;
        float hw;
    };
    // One case for each side of the limit and one on it: 640 x 480 gives 320 both ways, 1920 x
    // 1080 has a half width of 960 cut to 4/3 * 540 = 720, and 400 x 400 keeps 200 because its
    // limit is about 267.
    for (const Case c : {Case{640, 480, 320.0f}, Case{1920, 1080, 720.0f}, Case{400, 400, 200.0f}}) {
        CameraProjectionState p;
        p.SetProjection(true, Viewport(c.w, c.h), 0.7417649f);
        const float* m = p.GetMatrix();
        const float cx = c.w / 2.0f, cy = c.h / 2.0f;
        EXPECT_FLOAT_EQ(m[0], c.hw) << c.w;
        EXPECT_FLOAT_EQ(m[5], c.hw) << c.w;
        // The centre is scaled by kTan because w is kTan * z: after the division a point on the
        // axis lands on cx whatever its depth.
        EXPECT_NEAR(m[2], kTan * cx, 1e-3f) << c.w;
        EXPECT_NEAR(m[6], kTan * cy, 1e-3f) << c.w;
        // With near 1 and far 1000, these two terms give a depth of 1000 / 999 * (1 - 1 / z),
        // which is 0 at z = 1 and 1 at z = 1000.
        EXPECT_NEAR(m[10], 1000.0f * kTan / 999.0f, 1e-5f);
        EXPECT_NEAR(m[11], -1000.0f * kTan / 999.0f, 1e-5f);
        EXPECT_NEAR(m[14], kTan, 1e-6f);
        EXPECT_FLOAT_EQ(m[15], 0.0f);
        EXPECT_FALSE(p.identity);
        EXPECT_NEAR(p.pixelScale, 2.54f / 72.0f, 1e-7f);
        EXPECT_FLOAT_EQ(p.clip[1], float(c.w - 1));
        EXPECT_FLOAT_EQ(p.clip[5], 1000.0f);
    }
}

TEST(CameraProjection, NearAndFarMapToTheDepthRange) {
    CameraProjectionState p;
    p.SetProjection(true, Viewport(640, 480), 0.7417649f);
    const Projected nearPoint = Project(p, {0.0f, 0.0f, 1.0f});
    const Projected farPoint = Project(p, {0.0f, 0.0f, 1000.0f});
    EXPECT_NEAR(nearPoint.depth, 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint.depth, 1.0f, 1e-4f);
    EXPECT_NEAR(nearPoint.x, 320.0f, 1e-3f);
    EXPECT_NEAR(nearPoint.y, 240.0f, 1e-3f);
    // At the edge of the field of view a point lands on the view's edge.
    EXPECT_NEAR(Project(p, {kTan * 10.0f, 0.0f, 10.0f}).x, 640.0f, 1e-2f);
}

TEST(CameraProjection, OrthographicScalesTheFirstTwoRows) {
    CameraProjectionState p;
    p.SetProjection(false, Viewport(640, 480), 0.7417649f);
    const float s = 2.54f / 72.0f;
    // The distance at which half the view's width, 320 pixels of size s, fills the half angle:
    // about 11.29 / 0.916 = 12.3. The first scale is then 1 / kTan, and the second is 4/3 of it
    // for the smaller height.
    const float nearDist = s * 320.0f * std::cos(0.7417649f) / std::sin(0.7417649f);
    EXPECT_NEAR(p.nearDistance, nearDist, 1e-4f);
    EXPECT_NEAR(p.GetMatrix()[0], nearDist / (s * 320.0f), 1e-4f);
    EXPECT_NEAR(p.GetMatrix()[5], nearDist / (s * 240.0f), 1e-4f);
    EXPECT_NEAR(p.orthoScales[2] * p.orthoScales[0], 1.0f, 1e-5f);
}

TEST(CameraProjection, ViewRotationsAndEyeMoves) {
    CameraProjectionState p;
    p.RotateViewZ(0.5f);
    EXPECT_NEAR(p.GetMatrix()[1], -std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(p.GetMatrix()[4], std::sin(0.5f), 1e-6f);
    p.RotateViewZ(-0.5f);  // back to the identity, with the translation recomputed
    EXPECT_NEAR(p.GetMatrix()[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p.GetMatrix()[1], 0.0f, 1e-6f);
    // Read after the rotations, so that the check at the end counts the eye move alone.
    const uint32_t before = p.changeCount;
    p.MoveEye(1.0f, 2.0f, 3.0f);
    Vec3 eye;
    p.GetEye(&eye);
    EXPECT_FLOAT_EQ(eye.x, 1.0f);
    EXPECT_FLOAT_EQ(eye.z, 3.0f);
    // The rotation is the identity again here, so the translation is simply the negated eye. With
    // a turned view this entry would mix the eye's coordinates.
    EXPECT_FLOAT_EQ(p.GetMatrix()[7], -2.0f);
    EXPECT_EQ(p.changeCount, before + 1);
}

TEST(SmoothingWindow, LengthChangesKeepTheMean) {
    SmoothingWindow w;
    w.Fill({0.0f, 0.0f, 0.0f}, 4);
    // The two new values overwrite the first two of four zeros, so the mean is (4 + 8) / 4 = 3 and
    // the next write goes to index 2.
    for (float x : {4.0f, 8.0f}) w.Add({x, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(w.mean.x, 3.0f);
    w.SetLength(4);  // recomputed from the same entries
    EXPECT_FLOAT_EQ(w.mean.x, 3.0f);
    EXPECT_EQ(w.index, 2);
    // Filling the new entries with the old mean keeps a longer window from jumping: (4 + 8 + 0 + 0
    // + 3 + 3) / 6 is still 3.
    w.SetLength(6);  // entries 4 and 5 take the mean
    EXPECT_FLOAT_EQ(w.mean.x, 3.0f);
    EXPECT_FLOAT_EQ(w.entries[5].x, 3.0f);
    EXPECT_FLOAT_EQ(w.weight, 1.0f / 6.0f);
    // Shortening drops entries, so here the mean does change: only 4 and 8 remain, which gives 6.
    w.SetLength(2);  // the index was beyond the new length
    EXPECT_EQ(w.index, 0);
    EXPECT_FLOAT_EQ(w.mean.x, 6.0f);
    // Lengths are held between 1 and 25, so the weight 1 / length never divides by zero.
    w.SetLength(40);
    EXPECT_EQ(w.length, 25);
    w.SetLength(0);
    EXPECT_EQ(w.length, 1);
}

class CameraScene : public SceneTest {
protected:
    // Builds a camera whose results can be worked out by hand: it sits at the origin and looks
    // along +y, with +x to the right and +z up, in a 640 x 480 view centred on (320, 240).
    void SetUp() override {
        SceneTest::SetUp();
        g_GameSingletons.PortSlot(GameSingletons::CameraRendererPort).Destroy();
        Sceneman& scene = MakeEmptyScene();
        target = &AddTestObject(scene, 0, 1);
        target->GetMotion()->surfaceNormal = {0.0f, 0.0f, 1.0f};
        ObjectDef def = NullDef("Main_Camera", 6);
        auto owned = std::make_unique<CameraObject>(kMainCameraId, &def);
        // The plain pointer is taken before the move below hands ownership to the scene; it is
        // good only as long as the scene keeps the object.
        camera = owned.get();
        scene.RegisterObject(kMainCameraId, std::move(owned));
        // Id 0 is the target added above. ViewIt stops with a fatal error when the tracked id
        // leads to no object.
        camera->trackedId = 0;
        camera->viewport = Viewport(640, 480);
        // Needs the viewport set just before, since the projection's centre and scale come from
        // it.
        camera->SetUpProjection();
        // Filling the windows makes their means exact from the first view, with no earlier
        // directions mixed in.
        camera->positionWindow.Fill({0.0f, 0.0f, 0.0f}, 6);
        camera->directionWindow.Fill({0.0f, 1.0f, 0.0f}, 4);
    }
    // Batch mode outlives the test that sets it, and one test below ends with it on, so it is
    // turned off here before the next test runs.
    void TearDown() override {
        SetBatchMode(false);
        ResetInterpolation();
        SceneTest::TearDown();
    }
    TestObject* target = nullptr;
    CameraObject* camera = nullptr;
};

TEST_F(CameraScene, ConstructorLooksAtTheFloorBelowTheCentre) {
    ObjectDef def = NullDef("Head_Cam", 6);
    CameraObject head(kHeadCameraId, &def);
    const Vec3 h = head.GetMotion()->heading;
    // The heading points straight down, and the smoothed direction agrees at once because the
    // window starts out filled with it.
    EXPECT_NEAR(h.z, -1.0f, 1e-6f);
    EXPECT_EQ(head.positionWindow.length, 6);
    EXPECT_EQ(head.directionWindow.length, 4);
    EXPECT_NEAR(head.SmoothedDirection().z, -1.0f, 1e-6f);
    EXPECT_EQ(head.viewOffset, head.eyeOffset);
}

// The view looks along the mean direction with z up: ahead is the centre,
// right is right and up is up the screen.
TEST_F(CameraScene, ViewItAimsTheViewAlongTheMeanDirection) {
    camera->ViewIt();
    const TransformObject& v = camera->viewProjection;
    const Projected ahead = Project(v, {0.0f, 10.0f, 0.0f});
    EXPECT_NEAR(ahead.x, 320.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 240.0f, 1e-2f);
    EXPECT_GT(ahead.depth, 0.0f);
    EXPECT_LT(ahead.depth, 1.0f);
    // The margin of 10 pixels checks which way the axes run, not their scale. Screen y grows
    // downwards, so the higher point in the next check has the smaller y.
    EXPECT_GT(Project(v, {1.0f, 10.0f, 0.0f}).x, 330.0f);
    EXPECT_LT(Project(v, {0.0f, 10.0f, 1.0f}).y, 230.0f);
}

TEST_F(CameraScene, EyeOffsetIsSidewaysForwardAndUp) {
    camera->eyeOffset[0] = 1.0f;
    camera->eyeOffset[1] = 2.0f;
    camera->eyeOffset[2] = 3.0f;
    camera->ViewIt();
    EXPECT_FLOAT_EQ(camera->eye[0], 1.0f);
    EXPECT_FLOAT_EQ(camera->eye[1], 2.0f);
    EXPECT_FLOAT_EQ(camera->eye[2], 3.0f);
    // The point is 10 units straight ahead of the moved eye at (1, 2, 3), so it must fall on the
    // centre column again.
    EXPECT_NEAR(Project(camera->viewProjection, {1.0f, 12.0f, 3.0f}).x, 320.0f, 1e-2f);
}

TEST_F(CameraScene, ViewItWithoutATrackedObjectIsFatal) {
    camera->trackedId = -1;
    EXPECT_EQ(FatalOf([&] { camera->ViewIt(); }), "Camera::ViewIt(): Null pointer for ModelToTrack\n");
}

// A batch draws nothing: its view moves the eye as a drawn one does and leaves the matrices; the first
// drawn view after it aims them again.
TEST_F(CameraScene, ABatchViewMovesOnlyTheEye) {
    camera->eyeOffset[0] = 1.0f;
    camera->eyeOffset[1] = 2.0f;
    camera->eyeOffset[2] = 3.0f;
    // The version tells whether the matrices were rebuilt: it must stay the same through the batch
    // view and differ after the drawn one.
    const uint64_t version = camera->viewProjection.version;
    SetBatchMode(true);
    camera->ViewIt();
    // A copy, because the drawn view below writes the eye again and the two are then compared.
    const Vec3 batchEye = camera->viewProjection.eye;
    EXPECT_EQ(camera->viewProjection.version, version);
    EXPECT_EQ(camera->eye[1], batchEye.y);

    SetBatchMode(false);
    camera->ViewIt();
    EXPECT_NE(camera->viewProjection.version, version);
    // Compared byte by byte, so even a difference in the last bit, which a float comparison with
    // tolerance would let pass, fails the test.
    EXPECT_EQ(std::memcmp(&camera->viewProjection.eye, &batchEye, sizeof batchEye), 0);
    EXPECT_FLOAT_EQ(batchEye.y, 2.0f);
}

// Visibility: hidden wins over always drawn; in batch mode nothing changes.
TEST_F(CameraScene, VisibilityFlagsAndBatchMode) {
    Sceneman& scene = *TheSceneman();
    TestObject& hidden = AddTestObject(scene, 1);
    hidden.SetFlags(kFlagNeverCulled | kFlagOutOfPlay);
    // Starts out visible, so that the 0 checked below can only come from ViewIt.
    hidden.SetVisible(1);
    TestObject& always = AddTestObject(scene, 2);
    always.SetFlags(kFlagNeverCulled);
    camera->ViewIt();
    EXPECT_EQ(hidden.IsVisible(), 0);
    EXPECT_EQ(always.IsVisible(), 1);
    EXPECT_EQ(CameraViews().size(), 1u);

    // Emptied so that the last check speaks for the batch view alone and not for the view recorded
    // above.
    ClearCameraViews();
    SetBatchMode(true);
    hidden.SetFlags(0);
    // A drawn view would set this never-culled object back to 1, as it did above; that it stays 0
    // shows that the batch view leaves the flags alone.
    always.SetVisible(0);
    camera->ViewIt();
    EXPECT_EQ(hidden.IsVisible(), 0);
    EXPECT_EQ(always.IsVisible(), 0);
    EXPECT_TRUE(CameraViews().empty());
}

TEST_F(CameraScene, DrawStackIsSizedAndSortedByDepth) {
    camera->SizeDrawStack(4);
    DrawStack& stack = TheDrawStack();
    // One more than asked for, because the objects use entries 1 to count and entry 0 is not one
    // of them.
    EXPECT_EQ(stack.capacity, 5);
    const std::vector<float> depths = {3.0f, -1.0f, 7.0f, 0.5f};
    stack.count = 4;
    for (int i = 0; i < 4; ++i) stack.entries[i + 1].depth = depths[size_t(i)];
    SortDrawStack();
    // Ascending order over entries 1 to 4: -1, 0.5, 3, 7. The loop stops at 3 because it compares
    // each entry with the next.
    for (int i = 1; i < 4; ++i) EXPECT_LE(stack.entries[i].depth, stack.entries[i + 1].depth);
    EXPECT_FLOAT_EQ(stack.entries[4].depth, 7.0f);
}

namespace {

// Returns the same state on every read until the test changes it, mouse movement included, so a
// movement left in place would count again at the next update.
class ScriptedInput : public FreeCameraInput {
public:
    FreeCameraInputState Read() override { return state; }
    void ResetRelativeMouse() override { ++mouseResets; }
    void ReleaseHeldKeys() override { ++releases; }
    FreeCameraInputState state;
    int mouseResets = 0;
    int releases = 0;
};

// The switches are global, so they are reset on both sides of a test. The scripted input is a
// member and thus outlives TearDown, so the last reset still runs with it in place.
class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override { ResetControlSwitches(); }
    void TearDown() override { ResetControlSwitches(); }
    PortOverride<FreeCameraInput, ScriptedInput> input{GameSingletons::FreeCameraInputPort};
};

}  // namespace

TEST_F(FreeCameraTest, OffGivesOnlyTheInactiveFlag) {
    EXPECT_FALSE(UpdateFreeCamera({1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}).active);
}

TEST_F(FreeCameraTest, MovesByKeysSticksAndMouse) {
    struct Case {
        const char* name;
        FreeCameraInputState in;
        Vec3 moved;  // after one step from the origin, facing +x
    };
    FreeCameraInputState walk, run, rise, overlay, stick, dead;
    walk.forward = true;
    run.forward = run.shift = true;
    // Keys on different axes add their full steps of 10; the combined move is not shortened to the
    // length of a single one.
    rise.up = true;
    rise.right = true;
    overlay.forward = true;
    // The forward key is held, but while the keyboard is taken it must not move the camera.
    overlay.keyboardFree = false;
    stick.gamepad = true;
    // Pushing the stick forward gives negative values. The left shoulder button speeds up the
    // stick as shift does the keys, from 10 to 40 a step.
    stick.leftY = -32767;
    stick.leftShoulder = true;
    dead.gamepad = true;
    dead.leftX = 7999;
    const Case cases[] = {
        {"walk", walk, {10.0f, 0.0f, 0.0f}},   {"shift", run, {40.0f, 0.0f, 0.0f}},
        {"rise", rise, {0.0f, 10.0f, 10.0f}},  {"overlay", overlay, {0.0f, 0.0f, 0.0f}},
        {"stick", stick, {40.0f, 0.0f, 0.0f}}, {"dead zone", dead, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Without the reset the camera would still be on, and the next case would go on from the
        // last position instead of starting at the origin.
        ResetControlSwitches();
        SetFreeCamera(true);
        input->state = c.in;
        // The first update after switching on both takes over the given position and direction and
        // makes one step, so a single call is enough.
        const FreeCameraResult r = UpdateFreeCamera({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_TRUE(r.active) << c.name;
        EXPECT_NEAR(r.position.x, c.moved.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.position.y, c.moved.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.position.z, c.moved.z, 1e-3f) << c.name;
        EXPECT_NEAR(r.direction.x, 1.0f, 1e-6f) << c.name;
    }
}

TEST_F(FreeCameraTest, PitchStopsAtTheLimitAndYawIsNotWrapped) {
    SetFreeCamera(true);
    input->state.gamepad = true;
    input->state.rightY = -32767;  // pitch up
    input->state.rightX = 32767;
    // Yaw grows by 2.5 / 30 a tick, to about 33.3 after 400 ticks, which is more than five full
    // turns and shows that it is not wrapped. The direction passed in counts only for the first
    // call.
    for (int i = 0; i < 400; ++i) UpdateFreeCamera({}, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(GetFreeCameraState().pitch, 1.5f);
    EXPECT_NEAR(GetFreeCameraState().yaw, 400 * 2.5f / 30.0f, 1e-2f);
    // Clears the sticks, so that the changes below come from the mouse alone: 0.004 a count, so
    // 100 turns the yaw by 0.4 and 50 lowers the pitch from 1.5 to 1.3.
    input->state = {};
    input->state.rightButton = true;
    input->state.mouseDx = 100.0f;
    input->state.mouseDy = 50.0f;
    const float yaw = GetFreeCameraState().yaw;
    UpdateFreeCamera({}, {});
    EXPECT_NEAR(GetFreeCameraState().yaw, yaw + 0.4f, 1e-4f);
    EXPECT_NEAR(GetFreeCameraState().pitch, 1.3f, 1e-5f);
}

TEST_F(FreeCameraTest, SwitchingTakesTheCameraAgainAndLetsKeysGo) {
    SetFreeCamera(true);
    EXPECT_EQ(input->releases, 1);
    EXPECT_EQ(input->mouseResets, 1);
    SetFreeCamera(true);  // no change
    EXPECT_EQ(input->releases, 1);
    const FreeCameraResult r = UpdateFreeCamera({5.0f, 6.0f, 7.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(r.position.x, 5.0f);
    EXPECT_FLOAT_EQ(GetFreeCameraState().pitch, 1.5f);  // straight up is past the limit
    // The combined query is true through the free camera alone; the autopilot itself stays off.
    EXPECT_TRUE(AutopilotOrFreeCamera());
    EXPECT_FALSE(AutoPlayActive());
}

TEST_F(FreeCameraTest, TabWaitsForThePressViewAndGivesUpAfterThirtyTicks) {
    EXPECT_TRUE(ToggleAutoPlay());  // the camera is asked for the press view
    // One call more than the thirty ticks the request lasts, so the press view that follows finds
    // nothing waiting for it.
    for (int i = 0; i < 31; ++i) SetPressCamActive(false);
    SetPressCamActive(true);  // too late
    EXPECT_FALSE(AutoPlayActive());

    // The late view above is still on; turning it off lets the second request begin as the first
    // one did.
    SetPressCamActive(false);
    EXPECT_TRUE(ToggleAutoPlay());
    SetPressCamActive(true);
    EXPECT_TRUE(AutoPlayActive());
    EXPECT_TRUE(g_AutoPlayActive);
    // Tab again while the press view runs: back to the human, and the view is turned off.
    EXPECT_TRUE(ToggleAutoPlay());
    EXPECT_FALSE(AutoPlayActive());
}

TEST_F(FreeCameraTest, AutopilotOutsideAMatchOnlySetsTheFlag) {
    SetAutopilot(true);
    EXPECT_TRUE(AutopilotActive());
    EXPECT_TRUE(g_AutoPlayActive);
    EXPECT_EQ(input->releases, 1);
    // Setting the same value again is no change, so held keys are not released a second time.
    SetAutopilot(true);
    EXPECT_EQ(input->releases, 1);
}

namespace {

// An object that says it has a shadow and counts the shadows it draws.
class ShadowedObject : public EngineObject {
public:
    ShadowedObject(int id, ObjectDef* def) : EngineObject(id, def) {}
    // A count above zero is what marks the object as having a shadow, so a missing shadow below
    // has another cause.
    uint16_t GetShadowVertexCount() const override { return 4; }
    void DrawShadow(const CollisionShape* surface) override {
        EXPECT_EQ(surface, &g_ArenaEllipsoid);
        ++shadows;
    }
    int shadows = 0;
};

}  // namespace

TEST_F(CameraScene, GoaliesAndHiddenObjectsDrawNoShadow) {
    Sceneman& scene = *TheSceneman();
    std::vector<ShadowedObject*> objects;
    // Ids 4 and 5 are the goalies. Id 1 is the ordinary object that must draw, and id 6 differs
    // from it only in being hidden below.
    for (int id : {1, 4, 5, 6}) {
        ObjectDef def = NullDef("Shadowed " + std::to_string(id), 1);
        auto owned = std::make_unique<ShadowedObject>(id, &def);
        objects.push_back(owned.get());
        scene.RegisterObject(id, std::move(owned));
        scene.ActivateObject(id);
        objects.back()->SetVisible(1);
    }
    objects[3]->SetVisible(0);
    // Called directly and not through ViewIt, which would work out the visibility anew and could
    // undo the flags set above.
    DrawCameraView(camera, &g_ArenaEllipsoid);
    EXPECT_EQ(objects[0]->shadows, 1);
    EXPECT_EQ(objects[1]->shadows, 0);
    EXPECT_EQ(objects[2]->shadows, 0);
    EXPECT_EQ(objects[3]->shadows, 0);
}

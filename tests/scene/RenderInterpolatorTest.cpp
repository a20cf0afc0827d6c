#include <cmath>
#include <optional>
#include <vector>

#include "geometry/models/ModComp.h"
#include "scene/CameraObject.h"
#include "scene/FixedStepClock.h"
#include "scene/RenderInterpolator.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/PortOverride.h"
#include "tests/support/ScriptedClock.h"

using namespace scenetest;

namespace {

int g_steps = 0;
// The step whose tick ends the period and leaves the match.
int g_leaveMatchAtStep = -1;

// A camera whose drawing records what it sees: the first component's x and
// the depth pushed for it, and its own eye.
class SeeingCamera : public CameraObject {
public:
    using CameraObject::CameraObject;
    void DrawView() override {
        const DrawStack& stack = TheDrawStack();
        seenDepth = stack.count > 0 ? stack.entries[1].depth : NAN;
        seenX = watched ? watched->components[0].world.matrix[3] : NAN;
        seenEye = eye[0];
        ++draws;
    }
    EngineObject* watched = nullptr;
    float seenX = 0, seenDepth = 0, seenEye = 0;
    int draws = 0;
};

class RenderInterpolatorTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_clock.emplace(GameSingletons::ClockPort);
        m_loop.emplace(GameSingletons::GameLoopPort);
        (*m_clock)->now = 1000000000;
        g_steps = 0;
        ResetInterpolation();
        TheDrawStack().Resize(64);
    }
    void TearDown() override {
        ResetInterpolation();
        m_clock.reset();
        m_loop.reset();
        g_DrawStack.Destroy();
        SceneTest::TearDown();
    }

    // An object with n components, all at x.
    TestObject& Mover(Sceneman& scene, int id, int n) {
        TestObject& o = AddTestObject(scene, id);
        SetComponents(o, n, 0.0f);
        return o;
    }
    static void SetComponents(EngineObject& o, int n, float x) {
        if (o.componentCount != n) {
            o.components = std::make_unique<ModComp[]>(static_cast<size_t>(n));
            o.componentCount = static_cast<int16_t>(n);
        }
        for (int j = 0; j < n; ++j) {
            o.components[j].world.matrix[3] = x;
            o.components[j].world.matrix[11] = x;  // depth in an identity view
        }
    }
    SeeingCamera& Camera(Sceneman& scene) {
        ObjectDef def = NullDef("camera", 6);
        auto camera = std::make_unique<SeeingCamera>(9, &def);
        SeeingCamera& ref = *camera;
        scene.RegisterObject(9, std::move(camera));
        scene.ActivateObject(9);
        // Making a camera frees the draw stack.
        TheDrawStack().Resize(64);
        return ref;
    }
    // One step: the object's components at x, the camera's eye at eyeX, the
    // object's first component on the stack, the view registered.
    void Step(EngineObject& o, SeeingCamera& camera, float x, float eyeX) {
        RecordTick();
        SetComponents(o, o.componentCount, x);
        camera.eye[0] = eyeX;
        DrawStack& stack = TheDrawStack();
        stack.count = 0;
        pushModComp(&o.components[0], &camera.viewProjection);
        RegisterCameraView(&camera);
    }

    int64_t& Now() { return (*m_clock)->now; }

private:
    std::optional<ClockOverride> m_clock;
    struct CountedSteps : InertGameLoop {
        void Step() override {
            if (++g_steps == g_leaveMatchAtStep) g_AppContext.appState = kAppStateJumbotron;
        }
    };
    std::optional<PortOverride<GameLoop, CountedSteps>> m_loop;
};

TEST_F(RenderInterpolatorTest, FixedStepClockStepsAndFractions) {
    struct Frame {
        int64_t gapNs;
        int steps;
        float fraction;
    };
    const Frame frames[] = {
        {0, 1, 0.0f},          // the first call after a reset
        {16666666, 0, 0.5f},   // half a step owed
        {133333332, 4, 0.5f},  // the longest gap that still counts: four steps, the rest kept
        {133333333, 1, 0.0f},  // a longer gap counts as one step
        {20000000, 0, 0.6f},  {40000000, 1, 0.8f},
    };
    for (const Frame& f : frames) {
        Now() += f.gapNs;
        const int before = g_steps;
        const float fraction = FixedStepClock();
        EXPECT_EQ(g_steps - before, f.steps) << f.gapNs;
        EXPECT_NEAR(fraction, f.fraction, 1e-3f) << f.gapNs;
        EXPECT_LE(g_StepAccumulatorNs, kStepNs);
    }
    ResetInterpolation();
    Now() += 1000;
    const int before = g_steps;
    EXPECT_NEAR(FixedStepClock(), 0.0f, 1e-6f);
    EXPECT_EQ(g_steps - before, 1);
}

TEST_F(RenderInterpolatorTest, ViewsAreDrawnBlendedAndTheSimulationIsPutBack) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& o = Mover(scene, 30, 2);
    SeeingCamera& camera = Camera(scene);
    camera.watched = &o;
    Step(o, camera, 0.0f, 100.0f);
    Step(o, camera, 10.0f, 110.0f);
    std::vector<float> before;
    for (int j = 0; j < 2; ++j)
        before.insert(before.end(), o.components[j].world.matrix, o.components[j].world.matrix + 16);

    DrawInterpolatedViews(0.25f);
    EXPECT_EQ(camera.draws, 1);
    EXPECT_FLOAT_EQ(camera.seenX, 2.5f);
    EXPECT_FLOAT_EQ(camera.seenDepth, 2.5f) << "depths come from the blended transforms";
    EXPECT_FLOAT_EQ(camera.seenEye, 102.5f);

    std::vector<float> after;
    for (int j = 0; j < 2; ++j)
        after.insert(after.end(), o.components[j].world.matrix, o.components[j].world.matrix + 16);
    EXPECT_EQ(after, before);
    EXPECT_FLOAT_EQ(camera.eye[0], 110.0f);
}

TEST_F(RenderInterpolatorTest, JumpsAndRebindingAreNotBlended) {
    struct Case {
        const char* label;
        float to;
        int components;  // after the step
        float seen;
    };
    const Case cases[] = {
        // The components move along x and z alike: 45 units each is within 64.
        {"a move within 64 units blends", 45.0f, 2, 22.5f},
        {"a longer jump is drawn at once", 45.3f, 2, 45.3f},
        {"a changed component count is drawn as simulated", 10.0f, 3, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetInterpolation();
        Sceneman& scene = MakeEmptyScene();
        TestObject& o = Mover(scene, 30, 2);
        SeeingCamera& camera = Camera(scene);
        camera.watched = &o;
        Step(o, camera, 0.0f, 0.0f);
        SetComponents(o, c.components, 0.0f);
        Step(o, camera, c.to, 0.0f);
        DrawInterpolatedViews(0.5f);
        EXPECT_FLOAT_EQ(camera.seenX, c.seen);
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

TEST_F(RenderInterpolatorTest, AnObjectSkippedForAStepSnapsAndAGoneObjectIsForgotten) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& o = Mover(scene, 30, 1);
    TestObject& gone = Mover(scene, 31, 1);
    SeeingCamera& camera = Camera(scene);
    camera.watched = &o;
    Step(o, camera, 0.0f, 0.0f);
    RecordTick();  // a step without a camera pass
    Step(o, camera, 10.0f, 0.0f);
    DrawInterpolatedViews(0.5f);
    EXPECT_FLOAT_EQ(camera.seenX, 10.0f);
    EXPECT_NE(FindObjectHistory(&gone), nullptr);
    scene.RemoveFromActiveList(31);
    Step(o, camera, 20.0f, 0.0f);
    EXPECT_EQ(FindObjectHistory(&gone), nullptr);
}

TEST_F(RenderInterpolatorTest, InterpolateTransformBlendsAxisLengthsAndDirections) {
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const float scaled[12] = {3, 0, 0, 6, 0, 3, 0, 0, 0, 0, 3, -2};
    // 90 degrees about z: the x axis turns into y.
    const float turned[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    float out[12];
    InterpolateTransform(out, identity, scaled, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[3], 3.0f);
    EXPECT_FLOAT_EQ(out[11], -1.0f);
    InterpolateTransform(out, identity, turned, 0.5f);
    EXPECT_FLOAT_EQ(std::hypot(out[0], out[4]), 1.0f) << "the axis keeps its length";
    EXPECT_FLOAT_EQ(out[0], out[4]);
    InterpolateTransform(out, identity, scaled, 1.0f);
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(out[k], scaled[k]);
}

TEST_F(RenderInterpolatorTest, FreedComponentsLeaveTheViews) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& o = Mover(scene, 30, 3);
    SeeingCamera& camera = Camera(scene);
    RecordTick();
    DrawStack& stack = TheDrawStack();
    stack.count = 0;
    for (int j = 0; j < 3; ++j) pushModComp(&o.components[j], &camera.viewProjection);
    RegisterCameraView(&camera);
    ForgetFreedTransforms(&o.components[1], 2);
    ASSERT_EQ(CameraViews().size(), 1u);
    EXPECT_EQ(CameraViews()[0].components, std::vector<ModComp*>{&o.components[0]});
}

// A step that ends a period runs no more steps in its frame, however many
// are owed.
TEST_F(RenderInterpolatorTest, AStepThatLeavesTheMatchEndsTheFramesSteps) {
    g_AppContext.appState = kAppStateMatch;
    FixedStepClock();
    g_leaveMatchAtStep = g_steps + 2;
    Now() += 4 * kStepNs;
    FixedStepClock();
    EXPECT_EQ(g_steps, g_leaveMatchAtStep);
    EXPECT_EQ(g_AppContext.appState, kAppStateJumbotron);
    g_leaveMatchAtStep = -1;
    g_AppContext.appState = kAppStateLobby;
}

}  // namespace

// The debug window's tick figures: per second of running, whatever the pause
// between (a pause of four seconds once read as a drift of -4085 ms a second).
TEST_F(RenderInterpolatorTest, TickFiguresArePerSecondOfRunning) {
    auto ticks = [&](int count, int64_t spacingNs) {
        for (int i = 0; i < count; ++i) {
            Now() += spacingNs;
            RecordTick();
        }
    };
    ResetTickRate();
    RecordTick();
    ticks(30, kStepNs + 1);
    EXPECT_EQ(GetTicksPerSecond(), 30);
    EXPECT_NEAR(GetTickDrift(), 0.0f, 0.5f);
    ticks(1, 4118000000);
    EXPECT_EQ(GetTicksPerSecond(), 30);
    EXPECT_NEAR(GetTickDrift(), 0.0f, 0.5f);
    // Half speed: fifteen ticks a second, half a second behind each second.
    ticks(15, 2 * kStepNs + 1);
    EXPECT_EQ(GetTicksPerSecond(), 15);
    EXPECT_NEAR(GetTickDrift(), -500.0f, 1.0f);
    // No match ticking (the front end, a pause): no ticks and no drift.
    Now() += 1500000000;
    EXPECT_EQ(GetTicksPerSecond(), 0);
    EXPECT_EQ(GetTickDrift(), 0.0f);
}

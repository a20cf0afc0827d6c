// The sample installation's plans, compiled by the project's own compiler,
// running on the sample match's objects through the match tick.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "geometry/RandomStream.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/ReporterCapture.h"

namespace {

constexpr int kHitMessage = 1;  // id_MSG_Hit of the sample symbols
constexpr int kStand = 0, kWait = 1;

struct RunResult {
    uint32_t checksum = 0;
    int ticks = 0;
    int collisionFirings = 0;
    int messageFirings = 0;
    bool operator==(const RunResult&) const = default;
};

class SamplePlansMatch : public shelltest::GameSystemsTest {
protected:
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        Shown().clear();
    }
    void TearDown() override {
        g_NoPeriodEnd = false;
        GameSystemsTest::TearDown();
    }

    // Dromer 0 skates on the "Human" plan: standing, it waits for its first
    // bubble to touch the north goal's zone; waiting, for a hit. The test
    // holds it in the goal zone and hits it every tenth tick; each behaviour
    // arms its interactors ten ticks after it starts.
    void Step(Sceneman& scene, int tick, RunResult& result) {
        EngineObject* skater = scene.GetObject(0);
        PlanRuntime* plan = skater ? skater->GetPlanRuntime() : nullptr;
        if (!plan) {
            ADD_FAILURE() << "dromer 0 runs no plan";
            return;
        }
        const int16_t before = plan->currentBehaviorIndex;
        // The camera pass brings every transform up to date with the motion record.
        skater->GetMotion()->position = {0.0f, 40.0f, 0.0f};
        skater->GetWorldTransform().SetTranslation(0.0f, 40.0f, 0.0f);
        if (tick % 10 == 9) scene.PostSceneMessage(0, kHitMessage, tick, 24, 0);
        m_clockMs += kStepMs;
        g_FixedClockMs = WrapClockMs(m_clockMs);
        RecordTick();
        TheMatch()->MatchTick();
        const int16_t after = skater->GetPlanRuntime()->currentBehaviorIndex;
        if (before == kStand && after == kWait) ++result.collisionFirings;
        if (before == kWait && after == kStand) ++result.messageFirings;
        for (int i = 0; i < scene.GetActiveCount(); ++i) {
            EngineObject* object = scene.GetActive(i);
            const PlanRuntime* running = object ? object->GetPlanRuntime() : nullptr;
            if (!running) continue;
            result.checksum = result.checksum * 31u +
                              static_cast<uint32_t>(running->currentBehaviorIndex) * 7u +
                              static_cast<uint32_t>(running->countdown);
        }
        ++result.ticks;
    }

    Sceneman* Start() {
        SetRandomSeed(7);
        m_clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        return TheSceneman();
    }

    RunResult RunTicks(int ticks) {
        RunResult result;
        Sceneman* scene = Start();
        if (!scene) return result;
        TheMatch()->RestartPlay();
        scene->BroadcastSceneMessage(0, 0, 23);
        for (int tick = 0; tick < ticks; ++tick) Step(*scene, tick, result);
        StopGameSystems();
        return result;
    }

    // A whole exhibition match of short periods: the front end restarts play
    // after each period, and the face-off starts the clock.
    RunResult RunWholeMatch() {
        RunResult result;
        Sceneman* scene = Start();
        if (!scene) return result;
        TheMatch()->SetPeriodLength(20000);
        while (TheMatch()->GetPeriod() < 4 && result.ticks < 100000) {
            g_AppContext.appState = kAppStateMatch;
            TheMatch()->RestartPlay();
            scene->BroadcastSceneMessage(0, 0, 23);
            while (g_AppContext.appState == kAppStateMatch && result.ticks < 100000)
                Step(*scene, result.ticks, result);
        }
        EXPECT_EQ(TheMatch()->GetPeriod(), 4);
        for (int id = 0; id < 6; ++id) {
            if (auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(id)))
                for (float v : dromer->stats.values)
                    result.checksum = result.checksum * 31u + static_cast<uint32_t>(v);
        }
        StopGameSystems();
        return result;
    }

    static std::vector<std::string>& Shown() { return testsupport::ReporterCapture::Shown(); }

    testsupport::ReporterCapture m_reporters;
    double m_clockMs = 1000.0;
};

TEST_F(SamplePlansMatch, SkaterPlanFiresItsInteractorsTheSameWayTwice) {
    g_NoPeriodEnd = true;
    const RunResult first = RunTicks(300);
    const RunResult second = RunTicks(300);
    EXPECT_GE(first.collisionFirings, 10);
    EXPECT_GE(first.messageFirings, 10);
    EXPECT_EQ(first, second);
    // Every sample plan decodes and instantiates: none falls back with a message.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

TEST_F(SamplePlansMatch, AWholeMatchWithThePlansEndsTheSameWayTwice) {
    const RunResult first = RunWholeMatch();
    const RunResult second = RunWholeMatch();
    // Three periods of 20 s, each with its grace: 10 s, 10 s and 30 s.
    EXPECT_NEAR(first.ticks, (3 * 20 + 10 + 10 + 30) * 30, 10);
    EXPECT_GT(first.collisionFirings, 50);
    EXPECT_EQ(first, second);
}

}  // namespace

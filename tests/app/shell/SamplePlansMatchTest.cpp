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
#include "behaviours/base/GameBehaviorObject.h"
#include "geometry/RandomStream.h"
#include "plans/base/PlanRuntime.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/ReporterCapture.h"

namespace {

constexpr int kRokId = 6;

// What two matches are compared by. The checksum stands for the course of the play, while the
// plain counts help to show where two unequal runs part.
struct RunResult {
    uint32_t checksum = 0;
    int ticks = 0;
    int behaviourChanges = 0;
    int goals = 0;
    bool operator==(const RunResult&) const = default;
};

class SamplePlansMatch : public shelltest::GameSystemsTest {
protected:
    // The list of shown messages is shared and static, so it is emptied here; a message left by an
    // earlier test would fail the check that no plan reports one.
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        SetAutopilot(true);
        Shown().clear();
    }
    void TearDown() override {
        SetAutopilot(false);
        GameSystemsTest::TearDown();
    }

    // One match tick; the checksum folds in every running plan's behaviour.
    void Step(Sceneman& scene, RunResult& result) {
        // The behaviour of objects 0 to 6 is noted before the tick and compared after it. An
        // object without a plan counts as -1, so a plan that starts during the tick is a change,
        // while one that goes away is not.
        std::vector<int16_t> before;
        for (int id = 0; id < 7; ++id) {
            const PlanRuntime* plan = scene.GetObject(id) ? scene.GetObject(id)->GetPlanRuntime() : nullptr;
            before.push_back(plan ? plan->currentBehaviorIndex : -1);
        }
        m_clockMs += kStepMs;
        g_FixedClockMs = WrapClockMs(m_clockMs);
        RecordTick();
        TheMatch()->MatchTick();
        for (int id = 0; id < 7; ++id) {
            const PlanRuntime* plan = scene.GetObject(id) ? scene.GetObject(id)->GetPlanRuntime() : nullptr;
            if (plan && plan->currentBehaviorIndex != before[static_cast<size_t>(id)])
                ++result.behaviourChanges;
        }
        for (int i = 0; i < scene.GetActiveCount(); ++i) {
            EngineObject* object = scene.GetActive(i);
            const PlanRuntime* running = object ? object->GetPlanRuntime() : nullptr;
            if (!running) continue;
            // Multiplying by 31 before adding makes the order of objects and ticks matter. From 0,
            // behaviour 2 with countdown 5 gives 19, and behaviour 1 with countdown 0 after it
            // gives 19 * 31 + 7 = 596. The arithmetic is unsigned, so overflow wraps the same way
            // each time.
            result.checksum = result.checksum * 31u +
                              static_cast<uint32_t>(running->currentBehaviorIndex) * 7u +
                              static_cast<uint32_t>(running->countdown);
        }
        ++result.ticks;
    }

    // Play is not restarted here, because RunWholeMatch has to set the period length before its
    // first restart.
    Sceneman* Start() {
        SetRandomSeed(7);
        m_clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        return TheSceneman();
    }

    // Gives an empty string when the object, its plan, the behaviour or the name is missing, so
    // the string comparisons always get a valid pointer.
    static const char* BehaviourOf(Sceneman& scene, int id) {
        const EngineObject* object = scene.GetObject(id);
        const PlanRuntime* plan = object ? const_cast<EngineObject*>(object)->GetPlanRuntime() : nullptr;
        return plan && plan->currentBehavior && plan->currentBehavior->name ? plan->currentBehavior->name
                                                                            : "";
    }

    // A whole exhibition match of short periods: the front end restarts play
    // after each period, and the referee's face-off starts the clock.
    RunResult RunWholeMatch() {
        RunResult result;
        Sceneman* scene = Start();
        if (!scene) return result;
        TheMatch()->SetPeriodLength(20000);
        // The inner loop plays until the application leaves the match state, and the outer one
        // sets that state again and restarts play for the next period. The limit of 100000 ticks
        // applies to both, so a match that gets stuck ends in the failed period check below
        // instead of hanging.
        while (TheMatch()->GetPeriod() < 4 && result.ticks < 100000) {
            g_AppContext.appState = kAppStateMatch;
            TheMatch()->RestartPlay();
            while (g_AppContext.appState == kAppStateMatch && result.ticks < 100000) Step(*scene, result);
        }
        EXPECT_EQ(TheMatch()->GetPeriod(), 4);
        result.goals = TheMatch()->GetHomeScore() + TheMatch()->GetAwayScore();
        for (int id = 0; id < 6; ++id) {
            // The players' statistics join the checksum once play is over. The cast drops
            // fractions, so 2.9 counts as 2.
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

TEST_F(SamplePlansMatch, EveryPlanRunsAndTheRefereesFaceOffSetsTheRokLoose) {
    Sceneman* scene = Start();
    ASSERT_NE(scene, nullptr);
    TheMatch()->RestartPlay();
    // Checked before any tick, so that leaving this behaviour later can be put down to the ticks
    // in between.
    EXPECT_STREQ(BehaviourOf(*scene, kRokId), "Wait");
    RunResult result;
    for (int tick = 0; tick < 60; ++tick) Step(*scene, result);
    // Every sample plan decodes and instantiates: none falls back with a message.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    for (int id = 0; id < 4; ++id) EXPECT_STRNE(BehaviourOf(*scene, id), "") << id;
    EXPECT_STREQ(BehaviourOf(*scene, 4), "Guard");
    EXPECT_STRNE(BehaviourOf(*scene, kRokId), "Wait");
    StopGameSystems();
}

// Without goals the expected length is (60 + 50 + 3) * 30 = 3390 ticks, and each goal adds 60, so
// two goals give 3510. The tolerance of 15 ticks is half a second.
TEST_F(SamplePlansMatch, AWholeMatchWithThePlansEndsTheSameWayTwice) {
    const RunResult first = RunWholeMatch();
    const RunResult second = RunWholeMatch();
    // Three periods of 20 s, each with its grace (10 s, 10 s and 30 s) and the
    // second before the referee's face-off; each goal stops the clock for two
    // seconds until the next face-off.
    EXPECT_NEAR(first.ticks, (3 * 20 + 10 + 10 + 30 + 3 + 2 * first.goals) * 30, 15);
    // Two runs in which the plans sit still would also be equal, so a fair number of behaviour
    // changes is required first.
    EXPECT_GT(first.behaviourChanges, 50);
    EXPECT_EQ(first, second);
}

}  // namespace

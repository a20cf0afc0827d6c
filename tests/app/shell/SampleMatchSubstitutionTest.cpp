// A tired dromer of the sample match, with stamina on, is sent to the bench
// by the coach's checks and replaced by the fittest bench row, the same way
// on every run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/shell/GameSystems.h"
#include "geometry/RandomStream.h"
#include "plans/base/PlanRuntime.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchKeys.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

constexpr int kTicks = 120;
constexpr int kTiredTick = 40;
constexpr int kHealth = 15, kSubOutDamage = 59, kMinSubIn = 62;

struct RunResult {
    int substitutedAt = -1;
    int rowIn = -1;
    std::vector<float> values;
    bool operator==(const RunResult&) const = default;
};

class SampleMatchSubstitution : public shelltest::GameSystemsTest {
protected:
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        g_NoPeriodEnd = true;
        g_StaminaEnabled = 1;
    }
    void TearDown() override {
        g_NoPeriodEnd = false;
        g_ConditionDraining = 1;
        GameSystemsTest::TearDown();
    }

    // The away side's first dromer (1) is AI-managed while dromer 0 is viewed:
    // the coach's check item asks it to go to the bench, and its plan takes
    // the request with the substitution actions.
    RunResult Run() {
        RunResult result;
        SetRandomSeed(7);
        g_ConditionDraining = 1;
        double clockMs = 1000.0;
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        if (!scene) return result;
        TheMatch()->RestartPlay();
        scene->BroadcastSceneMessage(0, 0, 23);
        scene->viewedPlayer = 0;
        // The coach leaves a side with a dromer on the "Human" plan alone: the
        // away partner plays defence as well.
        scene->GetObject(3)->SwitchPlanByNames("Defense", "");
        TeamRecord& away = *scene->GetAwayTeam();
        auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(1));
        if (!dromer) {
            ADD_FAILURE() << "no dromer 1";
            return result;
        }
        // The sample's rating sets leave the substitution limits at 0.
        for (int row = 0; row < kTeamRows; ++row) {
            away.ratings[row][kSubOutDamage] = 30.0f;
            away.ratings[row][kMinSubIn] = 40.0f;
        }
        away.ratings[3][kHealth] = 60.0f;
        dromer->ratings.values[1 + kSubOutDamage] = 30.0f;
        const int startRow = away.firstPlayingRow;
        for (int tick = 0; tick < kTicks; ++tick) {
            if (tick == kTiredTick) dromer->ratings.values[1 + kHealth] = 12.0f;
            clockMs += kStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            RecordTick();
            TheMatch()->MatchTick();
            if (result.substitutedAt < 0 && away.firstPlayingRow != startRow) {
                result.substitutedAt = tick;
                result.rowIn = away.firstPlayingRow;
            }
        }
        if (result.rowIn >= 0) {
            // The tired row rests on the bench; the new one plays fresh.
            EXPECT_GE(away.ratings[startRow][kHealth], 12.0f);
            EXPECT_LT(away.ratings[startRow][kHealth], 60.0f);
            result.values.push_back(GetRating(dromer->ratings, kHealth));
        }
        for (int id = 0; id < 4; ++id) {
            if (auto* d = dynamic_cast<PlayerObject*>(scene->GetObject(id))) {
                result.values.push_back(GetCondition(d->ratings));
                const auto p = d->GetWorldPosition();
                result.values.insert(result.values.end(), {p[0], p[1], p[2]});
            }
        }
        StopGameSystems();
        return result;
    }
};

TEST_F(SampleMatchSubstitution, TheCoachBenchesATiredDromerTheSameWayEachRun) {
    const RunResult first = Run();
    EXPECT_GE(first.substitutedAt, kTiredTick);
    // Row 2, at the sample's full health, is fitter than row 3.
    EXPECT_EQ(first.rowIn, 2);
    EXPECT_EQ(Run(), first);
}

// The 1 and 2 keys: the human's dromer (0, on the Human plan) gives way to the
// first or the second bench row of its side, as the key asks.
TEST_F(SampleMatchSubstitution, TheOneAndTwoKeysBringInTheHumansBenchRows) {
    for (const int key : {'1', '2'}) {
        SCOPED_TRACE(key);
        SetRandomSeed(7);
        double clockMs = 1000.0;
        g_FixedClockMs = 1000;
        ASSERT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        ASSERT_NE(scene, nullptr);
        TheMatch()->RestartPlay();
        scene->BroadcastSceneMessage(0, 0, 23);
        scene->viewedPlayer = 0;
        EngineObject* human = scene->GetObject(0);
        const PlanRuntime* plan = human ? human->GetPlanRuntime() : nullptr;
        ASSERT_TRUE(plan && plan->planName);
        EXPECT_STREQ(plan->planName, "Human");
        TeamRecord& home = *scene->GetHomeTeam();
        const SubstitutionPair pair = GetSubstitutionPair(home);
        const int wanted = key == '1' ? pair.first : pair.second;
        ASSERT_GE(wanted, 0);
        g_AppContext.appState = kAppStateMatch;
        TheMatch()->SetMatchState(1);
        EXPECT_EQ(HandleMatchKey(key), 1);
        for (int tick = 0; tick < 10; ++tick) {
            clockMs += kStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            RecordTick();
            TheMatch()->MatchTick();
        }
        EXPECT_EQ(home.firstPlayingRow, wanted);
        StopGameSystems();
    }
}

}  // namespace

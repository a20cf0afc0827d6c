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
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

constexpr int kHitMessage = 1;  // id_MSG_Hit of the sample symbols
constexpr int kStand = 0, kWait = 1;

struct RunResult {
    uint32_t checksum = 0;
    int collisionFirings = 0;
    int messageFirings = 0;
};

class SamplePlansMatch : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        setenv("YRRA_MESSAGE_BOXES", "stderr", 1);
        g_FixedClockEnabled = true;
        g_NoPeriodEnd = true;
        m_sink = g_AppContext.SetMessageSink([](const char* m) { Shown().emplace_back(m); });
        Shown().clear();
    }
    void TearDown() override {
        StopGameSystems();
        g_AppContext.SetMessageSink(m_sink);
        unsetenv("YRRA_MESSAGE_BOXES");
        g_FixedClockEnabled = false;
        g_NoPeriodEnd = false;
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    }

    // Dromer 0 skates on the "Human" plan: standing, it waits for its first
    // bubble to touch the north goal's zone; waiting, for a hit. The test
    // holds it in the goal zone and hits it every tenth tick; each behaviour
    // arms its interactors ten ticks after it starts.
    RunResult RunMatch(int ticks) {
        SetRandomSeed(7);
        g_FixedClockMs = 1000;
        EXPECT_TRUE(StartGameSystems());
        Sceneman* scene = TheSceneman();
        RunResult result;
        if (!scene) return result;
        scene->RestartPlay();
        scene->BroadcastSceneMessage(0, 0, 23);
        EngineObject* skater = scene->GetObject(0);
        if (!skater || !skater->GetPlanRuntime()) {
            ADD_FAILURE() << "dromer 0 runs no plan";
            return result;
        }
        int16_t previous = skater->GetPlanRuntime()->currentBehaviorIndex;
        for (int tick = 0; tick < ticks; ++tick) {
            skater->GetWorldTransform().SetTranslation(0.0f, 40.0f, 0.0f);
            if (tick % 10 == 9) scene->PostSceneMessage(0, kHitMessage, tick, 24, 0);
            g_FixedClockMs += 33;
            RecordTick();
            scene->MatchTick();
            const int16_t now = skater->GetPlanRuntime()->currentBehaviorIndex;
            if (previous == kStand && now == kWait) ++result.collisionFirings;
            if (previous == kWait && now == kStand) ++result.messageFirings;
            previous = now;
            for (int i = 0; i < scene->GetActiveCount(); ++i) {
                const EngineObject* object = scene->GetActive(i);
                const PlanRuntime* plan =
                    object ? const_cast<EngineObject*>(object)->GetPlanRuntime() : nullptr;
                if (!plan) continue;
                result.checksum = result.checksum * 31u +
                                  static_cast<uint32_t>(plan->currentBehaviorIndex) * 7u +
                                  static_cast<uint32_t>(plan->countdown);
            }
        }
        StopGameSystems();
        return result;
    }

    static std::vector<std::string>& Shown() {
        static std::vector<std::string> shown;
        return shown;
    }

    shelltest::GameSystemsFolder folder;
    AppContext::ShowMessageFn m_sink{};
};

TEST_F(SamplePlansMatch, SkaterPlanFiresItsInteractorsTheSameWayTwice) {
    const RunResult first = RunMatch(300);
    const RunResult second = RunMatch(300);
    EXPECT_GE(first.collisionFirings, 10);
    EXPECT_GE(first.messageFirings, 10);
    EXPECT_EQ(first.checksum, second.checksum);
    EXPECT_EQ(first.collisionFirings, second.collisionFirings);
    EXPECT_EQ(first.messageFirings, second.messageFirings);
    // Every sample plan decodes and instantiates: none falls back with a message.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace

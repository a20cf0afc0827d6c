#include <cstring>
#include <vector>

#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

// What a match leaves behind: scores, ticks, every dromer's statistics and
// every object's position.
struct MatchResult {
    int home = 0, away = 0, ticks = 0;
    std::vector<float> values;
    bool operator==(const MatchResult&) const = default;
};

class FullMatchTest : public SceneTest {
protected:
    // Plays a whole exhibition match on the sample objects with the fixed
    // clock: the clock starts after each restart of play (the face-off), and
    // the front end restarts play after each period.
    MatchResult Play() {
        g_FixedClockMs = 1000;
        double clockMs = 1000.0;
        Sceneman& scene = MakeScene();
        EXPECT_TRUE(scene.InitSceneman("game.cfg"));
        TheMatch()->SetPeriodLength(20000);
        TheMatch()->StartMatch();
        MatchResult result;
        while (TheMatch()->GetPeriod() < 4 && result.ticks < 100000) {
            g_AppContext.appState = kAppStateMatch;
            TheMatch()->RestartPlay();
            scene.BroadcastSceneMessage(0, 0, 23);
            while (g_AppContext.appState == kAppStateMatch && result.ticks < 100000) {
                clockMs += kStepMs;
                g_FixedClockMs = WrapClockMs(clockMs);
                RecordTick();
                TheMatch()->MatchTick();
                ++result.ticks;
            }
        }
        EXPECT_EQ(TheMatch()->GetPeriod(), 4);
        result.home = TheMatch()->GetHomeScore();
        result.away = TheMatch()->GetAwayScore();
        for (int i = 0; i < scene.GetActiveCount(); ++i) {
            EngineObject* object = scene.GetActive(i);
            if (auto* dromer = dynamic_cast<PlayerObject*>(object))
                result.values.insert(result.values.end(), std::begin(dromer->stats.values),
                                     std::end(dromer->stats.values));
            const Vec3& p = object->GetMotion()->position;
            result.values.insert(result.values.end(), {p.x, p.y, p.z});
        }
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        return result;
    }
    void SetUp() override {
        SceneTest::SetUp();
        g_TournamentMode = 0;
    }
    void TearDown() override {
        g_AppContext.appState = kAppStateLobby;
        g_PreviousAppState = 0;
        SceneTest::TearDown();
    }
};

TEST_F(FullMatchTest, AWholeMatchRunsToItsEndTheSameWayTwice) {
    const MatchResult first = Play();
    const MatchResult second = Play();
    // Three periods of 20 s, each with its grace: 10 s, 10 s and 30 s.
    EXPECT_NEAR(first.ticks, (3 * 20 + 10 + 10 + 30) * 30, 10);
    EXPECT_EQ(first.home, 0);
    EXPECT_FALSE(first.values.empty());
    EXPECT_EQ(first, second);
}

}  // namespace

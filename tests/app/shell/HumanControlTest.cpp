// The sample installation's human-controlled dromer in a match: the steering
// keys move it, and with the rok in its scoop the shot key shoots the rok.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/GameClock.h"
#include "app/shell/GameSystems.h"
#include "geometry/RandomStream.h"
#include "scene/ArenaObjects.h"
#include "scene/DeviceObjects.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

constexpr int kForwardKey = 38;  // the up arrow, the default "Forward"
constexpr int kShootKey = 32;    // space, the default "Shoot"
constexpr int kHumanId = 0;
constexpr int kRokId = 6;
constexpr int kShotsStat = 1;  // id_STAT_Shots of the sample's StatID

class HumanControl : public shelltest::GameSystemsTest {
protected:
    void SetUp() override {
        GameSystemsTest::SetUp();
        g_TournamentMode = 0;
        SetAutopilot(false);
        SetRandomSeed(5);
        ASSERT_TRUE(StartGameSystems());
        scene = TheSceneman();
        match = TheMatch();
        ASSERT_TRUE(scene && match && g_KeyboardDevice);
        match->RestartPlay();
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clockMs += kStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            RecordTick();
            match->MatchTick();
        }
    }

    SurfaceMotion& Motion(int id) { return *scene->GetObject(id)->GetMotion(); }

    Sceneman* scene = nullptr;
    Match* match = nullptr;
    double clockMs = 1000.0;
};

TEST_F(HumanControl, TheForwardKeyMovesTheDromerAndTheShotKeyShootsTheRok) {
    // The referee's face-off comes a second after the restart.
    Ticks(60);
    const Vec3 start = Motion(kHumanId).position;
    g_KeyboardDevice->OnKeyDown(kForwardKey);
    Ticks(45);
    g_KeyboardDevice->OnKeyUp(kForwardKey);
    const Vec3 end = Motion(kHumanId).position;
    EXPECT_GT(std::hypot(end.x - start.x, end.y - start.y), 3.0f) << "the dromer did not skate";

    // The rok dropped at the dromer's feet goes into its scoop.
    auto* rok = dynamic_cast<RokObject*>(scene->GetObject(kRokId));
    ASSERT_NE(rok, nullptr);
    SurfaceMotion& r = Motion(kRokId);
    bool carried = false;
    for (int i = 0; i < 90 && !carried; ++i) {
        if (!r.attachment) {
            r.position = r.previousPosition = Motion(kHumanId).position;
            r.velocity = Vec3{};
        }
        Ticks(1);
        carried = r.attachment && rok->CarrierId() == kHumanId;
    }
    ASSERT_TRUE(carried) << "the dromer never took the rok";

    auto* human = dynamic_cast<PlayerObject*>(scene->GetObject(kHumanId));
    ASSERT_NE(human, nullptr);
    const float shots = human->stats.values[kShotsStat];
    g_KeyboardDevice->OnKeyDown(kShootKey);
    Ticks(3);
    g_KeyboardDevice->OnKeyUp(kShootKey);
    EXPECT_EQ(r.attachment, nullptr) << "the rok stayed in the scoop";
    EXPECT_GT(std::hypot(r.velocity.x, r.velocity.y, r.velocity.z), 1.0f) << "the rok was not shot";
    EXPECT_EQ(human->stats.values[kShotsStat], shots + 1);
}

}  // namespace

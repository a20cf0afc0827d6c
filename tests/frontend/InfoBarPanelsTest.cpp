// The HUD's team panels, rok charge and speed gauge over a match scene of the
// sample teams.
#include <gtest/gtest.h>

#include <string>

#include "frontend/InfoBar.h"
#include "render/Graphics.h"
#include "scene/ArenaObjects.h"
#include "scene/PlayerObject.h"
#include "scene/TeamFiles.h"
#include "tests/scene/SceneFixture.h"

namespace {

// Index of health in a team record's ratings. A player object's live ratings hold the same value
// one place further on, at 16, which is why LiveHealth adds 1.
constexpr int kHealth = 15;
// Red is the lowest byte and green the next, so yellow is 0xFFFF. The values are compared whole,
// including the extra bit in kRed.
constexpr int32_t kYellow = 0xFFFF, kGreen = 0xFF00, kRed = 0x100FF, kBlack = 0;

class InfoBarPanelsTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(0, 1);
        Control(0);
        frame.assign(size_t(640) * 480, 255);
        // The render target keeps a bare pointer into frame, so the vector must not be resized
        // while a test runs. TearDown empties the target before the fixture's members go.
        g_RenderTarget8 = RenderTarget8{frame.data(), 640, 640, 480, 0, 0};
        hud = std::make_unique<InfoBar>();
    }
    void TearDown() override {
        hud.reset();
        FreeHudOverlay();
        g_RenderTarget8 = {};
        SceneTest::TearDown();
    }
    // Sets the scene's controlled player directly, so the teams must be loaded first. In these
    // tests objects 0 and 2 are the home team's first two lines and object 1 is an away player.
    void Control(int id) { TheSceneman()->humanDromer = TheSceneman()->GetObject(id); }
    static std::string Name(const TeamRecord& team, int row) {
        return team.definitions[kTeamRowBlocks[row]]->name;
    }
    static float& LiveHealth(int id) {
        return dynamic_cast<PlayerObject*>(TheSceneman()->GetObject(id))->ratings.values[1 + kHealth];
    }
    // One full HUD pass. Update and Draw both run between opening and closing the overlay, and the
    // tests read the panel fields only after it, so a change to the scene needs another Draw to
    // show.
    void Draw() {
        BeginHudOverlay();
        hud->Update(true);
        hud->Draw(true);
        EndHudOverlay();
    }

    std::vector<uint8_t> frame;
    std::unique_ptr<InfoBar> hud;
};

TEST_F(InfoBarPanelsTest, TheControlledLineIsYellowAndSwapsWithControl) {
    const TeamRecord& home = *TheSceneman()->GetHomeTeam();
    const TeamRecord& away = *TheSceneman()->GetAwayTeam();
    Draw();
    EXPECT_EQ(hud->controlledTeamName.text, home.teamName);
    EXPECT_EQ(hud->otherTeamName.text, away.teamName);
    EXPECT_EQ(hud->controlledTeamName.colour, kGreen);
    EXPECT_EQ(hud->controlledLines[0].text, Name(home, 0));
    EXPECT_EQ(hud->controlledLines[0].colour, kYellow);
    EXPECT_EQ(hud->controlledLines[1].text, Name(home, 1));
    EXPECT_EQ(hud->controlledLines[1].colour, kRed);
    EXPECT_EQ(hud->controlledLines[2].text, "1. " + Name(home, 2));
    EXPECT_EQ(hud->controlledLines[3].text, "2. " + Name(home, 3));
    EXPECT_EQ(hud->controlledLines[3].colour, kGreen);
    // The other team: both playing lines red, the substitutes without numbers.
    EXPECT_EQ(hud->otherLines[0].text, Name(away, 0));
    EXPECT_EQ(hud->otherLines[0].colour, kRed);
    EXPECT_EQ(hud->otherLines[1].colour, kRed);
    EXPECT_EQ(hud->otherLines[2].text, Name(away, 2));

    Control(2);
    Draw();
    EXPECT_EQ(hud->controlledLines[0].colour, kRed);
    EXPECT_EQ(hud->controlledLines[1].colour, kYellow);

    // Controlling an away dromer puts the away team first.
    Control(1);
    Draw();
    EXPECT_EQ(hud->controlledTeamName.text, away.teamName);
    EXPECT_EQ(hud->controlledLines[0].colour, kYellow);
    EXPECT_EQ(hud->otherLines[0].text, Name(home, 0));
}

TEST_F(InfoBarPanelsTest, ExhaustedPlayersTurnBlackAtTheDifficultysThreshold) {
    TeamRecord& home = *TheSceneman()->GetHomeTeam();
    // Health comes from two places: a playing line uses the live value of its player object, here
    // object 2 on row 1, while a substitute on row 3 uses the team record.
    LiveHealth(2) = 5.9f;
    home.ratings[3][kHealth] = 8.0f;
    // The threshold rises with difficulty. At 0 neither 5.9 nor 8.0 counts as exhausted, at 1 only
    // 5.9 does, and at 2 both do. The controlled player's health is left alone, so row 0 must stay
    // yellow throughout.
    struct Case {
        int difficulty;
        int32_t playing, bench;
    } cases[] = {{0, kRed, kGreen}, {1, kBlack, kGreen}, {2, kBlack, kBlack}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TheMatch()->SetDifficulty(c.difficulty));
        Draw();
        EXPECT_EQ(hud->controlledLines[1].colour, c.playing) << c.difficulty;
        EXPECT_EQ(hud->controlledLines[3].colour, c.bench) << c.difficulty;
        EXPECT_EQ(hud->controlledLines[0].colour, kYellow) << c.difficulty;
    }
}

TEST_F(InfoBarPanelsTest, RokChargeShowsItsMagnitudeAboveOrBelow) {
    auto* rok = dynamic_cast<RokObject*>(TheSceneman()->GetObject(6));
    ASSERT_NE(rok, nullptr);
    // The sign picks the place and the magnitude the text: -2 gives "x2" at offset 47, and 4 gives
    // "x4" at offset 32.
    rok->multiplierLevel = -2;
    Draw();
    EXPECT_EQ(hud->rokChargeText.text, "x2");
    EXPECT_EQ(hud->rokChargeText.offsetY, 47);
    rok->multiplierLevel = 4;
    Draw();
    EXPECT_EQ(hud->rokChargeText.text, "x4");
    EXPECT_EQ(hud->rokChargeText.offsetY, 32);
    // No charge: the last text stays, undrawn.
    rok->multiplierLevel = 0;
    Draw();
    EXPECT_EQ(hud->rokChargeText.text, "x4");
}

TEST_F(InfoBarPanelsTest, SpeedGaugeFollowsTheControlledDromersBurstReserve) {
    // With a gauge length of 40, a reserve of 0.5 must give 0.5 * 40 = 20. The level and the fill
    // both have to be there after a single pass.
    hud->speedGauge.Setup(40, 1, 0, 0);
    dynamic_cast<PlayerObject*>(TheSceneman()->GetObject(0))->ratings.values[kRatingBurstReserve] = 0.5f;
    Draw();
    EXPECT_EQ(hud->speedGauge.level, 20);
    EXPECT_FLOAT_EQ(hud->speedGauge.fill, 20.0f);
}

}  // namespace

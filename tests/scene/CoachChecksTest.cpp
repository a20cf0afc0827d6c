/*
 * Checks which coach slots turn on for a given match state, and which bench row is chosen as a
 * substitute. The slot tests start from one quiet baseline, change positions, ratings, scores or
 * attachments, and read the table from CheckAITable again after each change. The substitute test
 * instead fills the home team record's rows directly and compares the row that ChooseSubstitute
 * returns with a table.
 */
#include <gtest/gtest.h>

#include "scene/CoachObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

// Index of health in a team record's row; a PlayerObject's ratings.values holds it one place
// higher, hence 1 + kHealth.
constexpr int kHealth = 15;

class CoachChecksTest : public SceneTest {
protected:
    // The id must belong to a PlayerObject, because the result of the cast is dereferenced at
    // once.
    static PlayerObject& Dromer(Sceneman& scene, int id) {
        return *dynamic_cast<PlayerObject*>(scene.GetObject(id));
    }
    static void Place(Sceneman& scene, int id, float x, float y) {
        scene.GetObject(id)->GetMotion()->position = Vec3{x, y, 0.0f};
    }
    // Everybody fit, the goalies at their goals, nothing carried.
    Sceneman& QuietMatch() {
        Sceneman& scene = MakeMatch();
        for (int id = 0; id < 4; ++id) Dromer(scene, id).ratings.values[1 + kHealth] = 100.0f;
        // Goalie 4 shares a point with goal 7 and goalie 5 with goal 8, so neither has strayed.
        Place(scene, 4, 0.0f, 0.0f);
        Place(scene, 7, 0.0f, 0.0f);
        Place(scene, 5, 100.0f, 0.0f);
        Place(scene, 8, 100.0f, 0.0f);
        return scene;
    }
};

TEST_F(CoachChecksTest, QuietMatchHasNoCheckOn) {
    Sceneman& scene = QuietMatch();
    const auto on = CheckAITable(scene);
    for (int slot = 0; slot < kCoachCheckSlots; ++slot) EXPECT_FALSE(on[slot]) << slot;
}

TEST_F(CoachChecksTest, NearlyOutDromerAndStrayGoalieTurnTheirSlotsOn) {
    Sceneman& scene = QuietMatch();
    // Health sits exactly on the limit, so slot 1 must turn on at equality too.
    Dromer(scene, 3).ratings.values[1 + kHealth] = DifficultyFactor(TheMatch()->GetDifficulty());
    Dromer(scene, 5).ratings.values[1 + 6] = 5.0f;  // the goalie keeps within 5 of its goal
    // The goal is at x = 100: at 94 the goalie is 6 away and past its 5, at 96 it is 4 away and
    // within it.
    Place(scene, 5, 94.0f, 0.0f);
    auto on = CheckAITable(scene);
    EXPECT_TRUE(on[1]);
    EXPECT_TRUE(on[9]);
    Place(scene, 5, 96.0f, 0.0f);
    on = CheckAITable(scene);
    EXPECT_FALSE(on[9]);
}

TEST_F(CoachChecksTest, RokAndSwarfCarriersTurnTheirSlotsOn) {
    Sceneman& scene = QuietMatch();
    BubbleAttach rokHold, swarfHold;
    rokHold.ownerWord = 1;  // away carrier, attacking the North goal (7)
    swarfHold.ownerWord = 0;
    scene.GetObject(6)->GetMotion()->attachment = &rokHold;
    scene.GetObject(55)->GetMotion()->attachment = &swarfHold;
    Place(scene, 1, 10.0f, 0.0f);
    Place(scene, 0, 50.0f, 0.0f);
    TheMatch()->SetHomeScore(0);
    TheMatch()->SetAwayScore(0);
    auto on = CheckAITable(scene);
    EXPECT_FALSE(on[0]);  // level score, nobody hurt
    EXPECT_TRUE(on[3]);   // the carrier is nearer its goal than the swarf holder
    Place(scene, 0, 5.0f, 0.0f);
    EXPECT_FALSE(CheckAITable(scene)[3]);

    Dromer(scene, 1).ratings.values[1 + 12] = 1.0f;
    TheMatch()->SetHomeScore(2);  // one multiplied goal cannot catch up
    EXPECT_TRUE(CheckAITable(scene)[0]);
    TheMatch()->SetHomeScore(1);
    EXPECT_FALSE(CheckAITable(scene)[0]);
    // The score stays at 1 to 0, which has just left slot 0 off, so health alone turns it on here.
    Dromer(scene, 2).ratings.values[1 + kHealth] = 1.0f;  // an opponent of the carrier nearly out
    EXPECT_TRUE(CheckAITable(scene)[0]);

    // Both holds are locals of this test, so the objects drop their pointers before the locals go.
    scene.GetObject(6)->GetMotion()->attachment = nullptr;
    scene.GetObject(55)->GetMotion()->attachment = nullptr;
}

TEST_F(CoachChecksTest, ChooseSubstituteCases) {
    struct Case {
        const char* name;
        int firstRow, secondRow;
        float health[4];
        float subOut[4];  // rating 59 of each row
        bool fixedPlans;
        int expected;
    };
    // The candidates are the two rows not playing: 2 and 3 when 0 and 1 play, 0 and 3 when 2 and 1
    // play. Starter 0 at health 50 wins up to 50 * 1.05 = 52.5, so 52 loses to it and 53 beats it.
    const Case cases[] = {
        {"nobody fit to come in", 0, 1, {50, 50, 2, 1}, {0, 0, 0, 0}, true, -1},
        {"one candidate, a reserve for a starter", 0, 1, {50, 50, 20, 1}, {0, 0, 90, 0}, true, 2},
        {"one candidate, starter fit", 2, 1, {60, 50, 50, 1}, {50, 0, 0, 0}, true, 0},
        {"one candidate, starter unfit", 2, 1, {40, 50, 50, 1}, {50, 0, 0, 0}, true, -1},
        {"starter's slot: the fitter reserve", 0, 1, {50, 50, 70, 60}, {0, 0, 0, 0}, true, 2},
        {"starter's slot: ties go to the second", 0, 1, {50, 50, 60, 60}, {0, 0, 0, 0}, true, 3},
        {"starter wins within 5 %", 2, 1, {50, 50, 50, 52}, {0, 0, 0, 0}, true, 0},
        {"reserve wins past 5 %", 2, 1, {50, 50, 50, 53}, {0, 0, 0, 0}, true, 3},
        {"tired starter gives way", 2, 1, {25, 50, 50, 20}, {0, 0, 0, 0}, true, 3},
        {"only the second fit", 2, 1, {20, 50, 50, 40}, {30, 0, 0, 30}, true, 3},
        {"only the first fit", 2, 1, {40, 50, 50, 20}, {30, 0, 0, 30}, true, 0},
        {"neither fit", 2, 1, {20, 50, 50, 20}, {30, 0, 0, 30}, true, -1},
        {"fixed plans off: second judged by the first's limit",
         2,
         1,
         {20, 50, 50, 40},
         {50, 0, 0, 10},
         false,
         -1},
        {"fixed plans on: second judged by its own", 2, 1, {20, 50, 50, 40}, {50, 0, 0, 10}, true, 3},
    };
    for (const Case& c : cases) {
        Sceneman& scene = MakeMatch();
        TeamRecord& home = *scene.GetHomeTeam();
        home.firstPlayingRow = c.firstRow;
        home.secondPlayingRow = c.secondRow;
        for (int row = 0; row < 4; ++row) {
            home.ratings[row][kHealth] = c.health[row];
            home.ratings[row][59] = c.subOut[row];
            // Rating 62 and bench time are equal in all rows, so no case turns on them.
            home.ratings[row][62] = 0.0f;
            home.benchTime[row] = 0;
        }
        g_FixedPlans = c.fixedPlans;
        EXPECT_EQ(ChooseSubstitute(scene, Dromer(scene, 0)), c.expected) << c.name;
    }
}

}  // namespace

// The arena decisions: the rok's multiplier and lights, scores and team
// states, the weapons, armories, multipliers and randomizers, and switches.
#include "app/core/Preferences.h"
#include "behaviours/BehObj_DoNothing.h"
#include "plans/Interpreter.h"
#include "scene/CameraObject.h"
#include "scene/SceneObjectTable.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/support/ReporterCapture.h"

using namespace plantest;
using instructions::Node;

namespace {

// Match scene with dromer 0 as owner and a rok. It saves the two globals the switch decisions
// read, so that tests may change them freely.
class ArenaDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        owner = &Dromer(0);
        rok = &Rok();
        m_tuning = g_TuningV2Flag;
        m_switch = g_PlanSwitch;
    }
    void TearDown() override {
        g_TuningV2Flag = m_tuning;
        g_PlanSwitch = m_switch;
        DecisionTest::TearDown();
    }
    // A decision of the WITH form with one argument.
    int16_t DecideWith(int slot, int32_t argument, uint32_t value, int16_t incoming = 9) {
        // The argument sits in a data block ahead of the alternatives 1, 2 and 3. The result is
        // the alternative chosen, or the incoming value, 9 by default, when the decision cannot be
        // made.
        auto in = Node(kDecideWithAmong, slot, Node(kDataBlock, argument), 1, 2, 3);
        return Call(slot, message, *in, value, incoming);
    }

    PlanOwner* owner = nullptr;
    RokObject* rok = nullptr;

private:
    bool m_tuning = false;
    uint8_t m_switch = 0;
};

TEST_F(ArenaDecisions, SwitchesAndTheSpeedBurst) {
    g_TuningV2Flag = false;
    EXPECT_EQ(Decide(20), 1);
    g_TuningV2Flag = true;
    EXPECT_EQ(Decide(20), 0);
    g_PlanSwitch = 0;
    EXPECT_EQ(Decide(38), 1);
    g_PlanSwitch = 1;
    EXPECT_EQ(Decide(38), 0);
    // 1.0001 still counts as no burst, so the comparison has some tolerance above 1.
    for (auto [factor, choice] : {std::pair{1.0f, 0}, std::pair{1.0001f, 0}, std::pair{1.5f, 1}}) {
        owner->GetMotion()->steeringScale = factor;
        EXPECT_EQ(Decide(28), choice) << factor;
    }
    EXPECT_EQ(Decide(90, 0, 6, 4), 0);
    // The last argument is the incoming choice, which comes back unchanged while object 25 is
    // absent. Once it is registered, the decision answers 0.
    EXPECT_EQ(Decide(137, 0, 6, 4), 4) << "no head camera";
    Object<EngineObject>(25);
    EXPECT_EQ(Decide(137, 0, 6, 4), 0);
}

TEST_F(ArenaDecisions, MultiplierLevelsAndLights) {
    EngineObject& south = Object<EngineObject>(8);
    EngineObject& north = Object<EngineObject>(7);
    struct Case {
        const char* what;
        EngineObject* who;
        int slot;
        int16_t level;
        int holder;
        int32_t light;
        uint8_t carried;
        int16_t choice;
    };
    // Slot 47 mirrors the level for the north goal: -4 there gives 2, as 4 does for the south.
    // Slot 54 adds 1 for no light and 2 for carried. Slot 65 fits (4 - level) / 2, with the level
    // negated for an odd holder: level 2 gives 1 for an even id and 3 for an odd one.
    const Case cases[] = {
        {"south goal, -2", &south, 47, -2, -1, 0, 0, 0},
        {"south goal, 2", &south, 47, 2, -1, 0, 0, 1},
        {"south goal, 4", &south, 47, 4, -1, 0, 0, 2},
        {"north goal, -4", &north, 47, -4, -1, 0, 0, 2},
        {"north goal, -2", &north, 47, -2, -1, 0, 0, 1},
        {"north goal, 4", &north, 47, 4, -1, 0, 0, 0},
        {"north goal, carried", &north, 47, -4, -1, 0, 1, 3},
        {"a dromer", owner, 47, 4, -1, 0, 0, 0},
        {"no light", owner, 54, 0, -1, -1, 0, 1},
        {"light, carried", owner, 54, 0, -1, 1, 1, 2},
        {"no light, carried", owner, 54, 0, -1, -1, 1, 3},
        {"no light", owner, 55, 0, -1, -1, 0, 1},
        {"light", owner, 55, 0, -1, 0, 0, 0},
        {"4 held by an even id", owner, 65, 4, 0, 0, 0, 0},
        {"2 held by an odd id", owner, 65, 2, 1, 0, 0, 3},
        {"2 held by an even id", owner, 65, 2, 2, 0, 0, 1},
        {"0", owner, 65, 0, -1, 0, 0, 2},
        {"-4 loose", owner, 65, -4, -1, 0, 0, 4},
        {"4 held by an odd id", owner, 65, 4, 3, 0, 0, 4},
    };
    for (const Case& c : cases) {
        message.owner = c.who;
        rok->multiplierLevel = c.level;
        // The side doubles as the light: -1 means that none is lit.
        rok->side = c.light;
        rok->carried = c.carried;
        // A holder of -1 leaves the rok loose.
        Hold(c.holder);
        EXPECT_EQ(Decide(c.slot, 0, 6, 9), c.choice) << c.slot << ": " << c.what;
    }
}

TEST_F(ArenaDecisions, MultiplierThresholdFromTheRatingForTheScore) {
    match->SetHomeScore(2);
    match->SetAwayScore(1);
    SetRating(*owner, 39, 7.0f);  // outside -4 to 4: the threshold is 2
    SetRating(*owner, 40, -3.0f);
    struct Case {
        int home;
        int16_t level;
        int holder;
        uint8_t carried;
        int16_t choice;
    };
    // At 2:1 rating 39 applies, and its threshold of 2 passes level 2 but stops level 0. At 0:1
    // rating 40 applies, and -3 passes level 0 but stops -4. A carried multiplier or a loose rok
    // gives 1 even at level 0.
    const Case cases[] = {
        {2, 2, 0, 0, 1}, {2, 0, 0, 0, 0},  {2, 0, 0, 1, 1}, {2, 0, -1, 0, 1},
        {2, 4, 0, 0, 1}, {2, -4, 1, 0, 1}, {0, 0, 0, 0, 1}, {0, -4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        match->SetHomeScore(c.home);
        rok->multiplierLevel = c.level;
        rok->carried = c.carried;
        Hold(c.holder);
        EXPECT_EQ(Decide(69), c.choice) << c.home << " " << c.level << " " << c.holder;
    }
}

TEST_F(ArenaDecisions, ScoresAndTeamStates) {
    struct Case {
        int home, away;
        bool homeOut, awayOut;
        int16_t close, winner, notLeading;
    };
    // A gap of 9 goals is still close and one of 10 is not. For the winner, 0 means the home side:
    // it leads with nobody out, or only the away side is out, even at 1:3. With both out a 4:3
    // lead does not count. The third decision looks at the score alone.
    const Case cases[] = {
        {5, 14, false, false, 1, 1, 1}, {4, 14, false, false, 0, 1, 1}, {3, 3, false, false, 1, 1, 1},
        {4, 3, false, false, 1, 0, 0},  {4, 3, true, true, 1, 1, 0},    {4, 3, false, true, 1, 0, 0},
        {1, 3, false, true, 1, 0, 1},
    };
    // Static, because the lambda captures nothing and must still see the values each case sets.
    static bool s_homeOut = false, s_awayOut = false;
    port->knockedOut = [](int side) { return side == 0 ? s_homeOut : s_awayOut; };
    for (const Case& c : cases) {
        match->SetHomeScore(c.home);
        match->SetAwayScore(c.away);
        s_homeOut = c.homeOut;
        s_awayOut = c.awayOut;
        EXPECT_EQ(Decide(82), c.close) << c.home << ":" << c.away;
        EXPECT_EQ(Decide(129), c.winner) << c.home << ":" << c.away;
        EXPECT_EQ(Decide(92), c.notLeading) << c.home << ":" << c.away;
    }
    // The side opposite s leading by five or more.
    struct Side {
        int home, away;
        uint32_t s;
        int16_t choice;
    };
    // At 6:1 with s 1 the opposite side is home, which leads by five, so the choice is 1; at 6:2
    // the lead is four and the choice 2. With s 0 the away side is the one that must lead.
    const Side sides[] = {{6, 1, 1, 1}, {6, 2, 1, 2}, {6, 1, 0, 2}, {1, 6, 0, 1}, {1, 6, 3, 2}};
    for (const Side& c : sides) {
        match->SetHomeScore(c.home);
        match->SetAwayScore(c.away);
        EXPECT_EQ(Decide(84, c.s), c.choice) << c.home << ":" << c.away << " side " << c.s;
    }
}

TEST_F(ArenaDecisions, RandomizerPickDrawsOnlyWithCountAndGreens) {
    EngineObject& red = Object<EngineObject>(80);
    // Taken before the two early exits, so the count also proves that neither of them uses up a
    // draw.
    const uint32_t before = g_RandomDrawCount;
    red.GetMotion()->thrust = 0.0f;
    EXPECT_EQ(Decide(81, 0, 10, 7), 0);
    red.GetMotion()->thrust = 2.0f;
    EXPECT_EQ(Decide(81, 0, 10, 7), 0) << "no green randomizer";
    EXPECT_EQ(g_RandomDrawCount, before);
    Object<EngineObject>(73);
    Object<EngineObject>(76);
    for (int i = 0; i < 10; ++i) {
        // Looks at the coming draw without taking it; the decision takes it. Objects 73 and 76 are
        // the two greens, and the remainder picks between their choices, 2 and 5.
        const uint32_t r = NextRawDraw();
        EXPECT_EQ(Decide(81, 0, 10, 7), r % 2 ? 5 : 2);
    }
    EXPECT_EQ(g_RandomDrawCount, before + 10);
}

TEST_F(ArenaDecisions, WeaponsAndArmories) {
    EngineObject& mine = Object<WeaponObject>(plan::kMineId);
    EngineObject& swarf = Object<WeaponObject>(plan::kSwarfId);
    EngineObject& armory1 = Object<EngineObject>(52);
    EngineObject& armory2 = Object<EngineObject>(53);
    Place(*owner, {0, 0, 0});
    Place(armory1, {100, 0, 0});
    Place(armory2, {-100, 0, 0});
    auto near = [&](EngineObject& weapon, float x, bool flagged) {
        Place(weapon, {x, 0, 0});
        weapon.SetFlags(flagged ? kFlagOutOfPlay : 0);
    };
    // Both weapons are registered by now, but the decision goes by the arena's own counts, which
    // are still 0.
    EXPECT_EQ(Decide(94, 0, 6, 9), 0) << "no mine and no swarf counted in the arena";
    // The arena counts one mine, one swarf and two armories.
    while (scene->GetMineCount() < 1) scene->TakeId(kKeywordMine);
    while (scene->GetSwarfCount() < 1) scene->TakeId(kKeywordSwarf);
    while (scene->GetArmoryCount() < 2) scene->TakeId(kKeywordArmory);
    // With armory 1 at x 100, the mine at 95 and the swarf at 105 are both 5 away from it. Moving
    // the swarf to -95 puts it 5 away from armory 2 instead.
    near(mine, 95, false);
    near(swarf, 105, false);
    EXPECT_EQ(Decide(94, 0, 6, 9), 2) << "armory 1 has both near it";
    near(swarf, -95, false);
    EXPECT_EQ(Decide(94, 0, 6, 9), 1) << "one near each: a tie keeps the earlier armory";

    struct Case {
        float mineX, swarfX;
        bool mineFlag, swarfFlag;
        int16_t choice;
    };
    // 3 means neither weapon is near, and 2 that a near one is not flagged out of play. If the
    // near ones are all flagged, 0 stands for the mine and 1 for the swarf. Near is strictly under
    // 10: the mine at 9.9 counts, the swarf at -10 does not.
    const Case cases[] = {
        {50, -50, false, false, 3}, {5, -50, false, false, 2}, {5, -5, true, false, 2},
        {5, -50, true, false, 0},   {50, -5, false, true, 1},  {9.9f, -10, true, true, 0},
    };
    for (const Case& c : cases) {
        near(mine, c.mineX, c.mineFlag);
        near(swarf, c.swarfX, c.swarfFlag);
        const uint32_t before = g_RandomDrawCount;
        EXPECT_EQ(Decide(95, 0, 6, 9), c.choice) << c.mineX << " " << c.swarfX;
        EXPECT_EQ(g_RandomDrawCount, before);
    }
    near(mine, 5, true);
    near(swarf, -5, true);
    // Only with both weapons near and flagged is a draw needed, and its lowest bit picks mine or
    // swarf.
    const uint32_t r = NextRawDraw();
    EXPECT_EQ(Decide(95, 0, 6, 9), static_cast<int16_t>(r & 1));
    // The stream's next value must match the hash at the current count, so the count and the
    // stream have moved on together.
    EXPECT_EQ(NextRawDraw(), RandomHashAt(g_RandomSeed, g_RandomDrawCount) >> 1);

    // Near the mine, by a distance from the data block.
    Place(*owner, {0, 0, 0});
    // Here the limit is inclusive: at distance 10 an argument of 10 counts as near and 9 does not.
    // The trigger value names the object measured from, so 44 finds none and the incoming 9 comes
    // back.
    near(mine, 10, false);
    EXPECT_EQ(DecideWith(86, 10, 0), 1);
    EXPECT_EQ(DecideWith(86, 9, 0), 2);
    EXPECT_EQ(DecideWith(86, 10, 44), 9) << "no object 44";
}

TEST_F(ArenaDecisions, TargetOutOfPlayReadsItsObjectFromTheDataBlock) {
    PlanOwner& other = Dromer(3);
    EXPECT_EQ(DecideWith(125, 3, 0), 2);
    other.SetFlags(kFlagOutOfPlay);
    EXPECT_EQ(DecideWith(125, 3, 0), 1);
    EXPECT_EQ(DecideWith(125, static_cast<int32_t>(kPlanMessageData), 0), 2) << "the value names dromer 0";
    EXPECT_EQ(DecideWith(125, static_cast<int32_t>(kPlanMessageData), 3), 1);
    EXPECT_EQ(DecideWith(125, 44, 0), 9) << "no object 44";
    // The plain form has no data block to read the object from, and that is an error in the plan,
    // not a case for the incoming choice.
    auto in = Node(kDecideAmong, 125, 3, 1, 2);
    EXPECT_THROW(Call(125, message, *in, 0), PlanError);
}

TEST_F(ArenaDecisions, NearestIdleMultiplier) {
    ObjectPlan plans[6];
    // Both "Spin" and "ScoreSpin" count as busy, so with these names no multiplier is idle and the
    // answer is 0.
    const char* names[6] = {"Spin", "ScoreSpin", "Spin", "Spin", "ScoreSpin", "Spin"};
    BehObj_DoNothing behaviours[6];
    std::vector<PlanOwner*> multipliers;
    for (int k = 0; k < 6; ++k) {
        auto made = std::make_unique<PlanOwner>(27 + k);
        multipliers.push_back(made.get());
        scene->RegisterObject(27 + k, std::move(made));
        behaviours[k].name = names[k];
        plans[k].currentBehavior = &behaviours[k];
        multipliers[k]->Run(&plans[k]);
        // The x positions run from 60 for the first down to 10 for the last, so a higher id is
        // nearer. An answer that simply took the first idle one would fail below.
        Place(*multipliers[k], {10.0f * (6 - k), 0, 0});
    }
    EXPECT_EQ(Decide(134, 0, 8, 9), 0) << "all six spin";
    behaviours[3].name = "spin";  // not exactly "Spin"
    EXPECT_EQ(Decide(134, 0, 8, 9), 4);
    // A multiplier without a current behaviour counts as idle too. At x 10 it beats the fourth one
    // at 30, and the choice is its index plus one, 6.
    plans[5].currentBehavior = nullptr;
    EXPECT_EQ(Decide(134, 0, 8, 9), 6);
    Place(*multipliers[3], {10.0f, 0, 0});
    EXPECT_EQ(Decide(134, 0, 8, 9), 4) << "a tie keeps the lower id";
}

TEST_F(ArenaDecisions, TeamLightInCollisionFormLooksUpBubbleA) {
    CollInteractor contact;
    contact.owner = owner;
    // Neither 12 nor 13 is registered as a collision object in this test, so the lookup itself
    // must end in the fatal report.
    contact.firstColObj = 12;
    contact.secondColObj = 13;
    testsupport::ReporterCapture capture;
    EXPECT_EQ(testsupport::ReporterCapture::FatalOf([&] { Decide(55, contact); }),
              "ERROR: GetColObjPtr: NULL Pointer\n");
}

TEST_F(ArenaDecisions, ShotPowerSpreadsOverTheAlternatives) {
    EXPECT_EQ(Decide(37, 0, 5, 9), 9) << "no head camera";
    auto& camera = Object<CameraObject>(kHeadCameraId);
    struct Case {
        int32_t power;
        int count;
        int16_t choice;
    };
    // 1 + trunc((count - 1) x power x 0.00999), at most count - 2.
    const Case cases[] = {
        {100, 5, 3}, {1, 5, 1}, {0, 5, 1}, {25, 5, 1}, {26, 5, 2}, {50, 5, 2}, {100, 12, 10}, {100, 2, 0},
    };
    for (const Case& c : cases) {
        camera.shotCounter = c.power;
        EXPECT_EQ(Decide(37, 0, c.count, 9), c.choice) << c.power << " " << c.count;
    }
    // The formula would give 1 - 3996 = -3995 here, yet the decision must answer exactly -1.
    camera.shotCounter = -100000;
    EXPECT_EQ(Decide(37, 0, 5, 9), -1) << "a power below 0 runs nothing";
}

}  // namespace

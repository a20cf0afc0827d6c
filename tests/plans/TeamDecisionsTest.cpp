// The team decisions: side and id, the human's dromers, team-mates' plans,
// plan flags, substitute rows, ratings, the teams' state and check reactions.
#include "geometry/anim/AnimLibrary.h"
#include "tests/plans/DecisionFixture.h"

using namespace plantest;
using instructions::Node;

namespace {

class TeamDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        for (int id = 0; id < 6; ++id) {
            dromers[id] = &Dromer(id);
            plans[id].owner = dromers[id];
            dromers[id]->Run(&plans[id]);
        }
        m_lastScoring = g_LastScoringSide;
    }
    void TearDown() override {
        g_LastScoringSide = m_lastScoring;
        DecisionTest::TearDown();
    }
    void RunPlan(int id, const char* name) { plans[id].planName = name; }
    int16_t As(int id, int slot, uint32_t value = 0, int count = 6, int16_t incoming = 9) {
        message.owner = scene->GetObject(id);
        return Decide(slot, value, count, incoming);
    }
    int16_t With(int id, int slot, int32_t argument, uint32_t value = 0, int alternatives = 4) {
        message.owner = scene->GetObject(id);
        auto in = Node(kDecideWithAmong, slot, Node(kDataBlock, argument));
        for (int i = 0; i < alternatives; ++i) in->operands.push_back(instructions::Operand(i));
        in->count = static_cast<uint16_t>(in->operands.size());
        return Call(slot, message, *in, value, 9);
    }

    PlanOwner* dromers[6] = {};
    ObjectPlan plans[6];

private:
    int16_t m_lastScoring = -1;
};

TEST_F(TeamDecisions, SidesIdsAndTheLastScorer) {
    struct Case {
        int16_t last;
        int16_t home, away;
    };
    // Start of a match; a home goal; a level period end.
    for (const Case& c : {Case{-1, 0, 0}, Case{0, 0, 1}, Case{1, 1, 0}}) {
        g_LastScoringSide = c.last;
        EXPECT_EQ(As(0, 1), c.home) << c.last;
        EXPECT_EQ(As(3, 1), c.away) << c.last;
    }
    scene->humanDromer = dromers[1];
    for (int id : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(As(id, 7), id > 1 ? 1 : 0) << id;
        EXPECT_EQ(As(id, 91), id & 1) << id;
        EXPECT_EQ(As(id, 103), id & 1) << id;
        EXPECT_EQ(As(id, 33), id) << id;
    }
    EngineObject& rok = Object<EngineObject>(6);
    message.owner = &rok;
    EXPECT_EQ(Decide(33), 1) << "above 5: the human's id";

    scene->humanSelection = dromers[3];
    EXPECT_EQ(As(0, 10), 1);
    EXPECT_EQ(As(1, 10), 0);
    EXPECT_EQ(As(3, 10), 0);

    // The sender: the partner 0, the owner itself 2, anyone else 1.
    for (auto [sender, choice] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{-1, 1}}) {
        message.senderId = sender;
        EXPECT_EQ(As(0, 6), choice) << sender;
    }
    CollInteractor contact;
    contact.owner = dromers[0];
    EXPECT_EQ(Decide(6, contact), 1);
}

TEST_F(TeamDecisions, TeamMatesPlansAndAvailability) {
    scene->humanDromer = dromers[1];
    RunPlan(0, "Input");
    RunPlan(3, "Human");
    EXPECT_EQ(As(0, 11), 0) << "the input plan asks about the human's partner";
    EXPECT_EQ(As(2, 11), 1);
    EXPECT_EQ(As(1, 11), 0);
    EXPECT_EQ(As(1, 106), 0);
    RunPlan(3, "human");
    EXPECT_EQ(As(1, 11), 1) << "an exact compare";
    EXPECT_EQ(As(1, 106), 1);
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = 2;
    EXPECT_EQ(As(1, 106), 0);
    EXPECT_EQ(As(1, 109), 0);
    EXPECT_EQ(As(1, 111), 0);
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = -1;
    EXPECT_EQ(As(1, 109), 1);
    EXPECT_EQ(As(1, 111), 1);
    dromers[1]->stateValues[PlayerObject::kFlagX] = 1;
    EXPECT_EQ(As(1, 109), 0);
    EXPECT_EQ(As(1, 111), 0);
    dromers[1]->stateValues[PlayerObject::kFlagX] = 0;
    SetHealth(*dromers[3], 3.0f);
    EXPECT_EQ(As(1, 111), 0);
    EXPECT_EQ(As(1, 106), 0);
    RunPlan(3, "Human");
    EXPECT_EQ(As(1, 109), 0) << "the human's partner";

    // The side's playing dromer to turn to.
    Place(*dromers[0], {0, 0, 0});
    Place(*dromers[2], {0, 30, 0});
    Place(*dromers[4], {0, 20, 0});
    EXPECT_EQ(As(4, 136), 0) << "both available: the farther";
    EXPECT_EQ(As(0, 136), 2);
    RunPlan(2, "Sideln");
    EXPECT_EQ(As(0, 136), 0) << "the partner on the sideline: the owner's own id";
    SetHealth(*dromers[0], 1.0f);
    EXPECT_EQ(As(0, 136), 4);
    RunPlan(2, "Offense");
    EXPECT_EQ(As(0, 136), 2);
}

TEST_F(TeamDecisions, PlanFlagsAndTheSubstituteRowAct) {
    // With a single alternative the function does its action's work.
    EXPECT_EQ(As(0, 97, 0, 6), 0);
    EXPECT_EQ(As(0, 97, 0, 2), 9);
    EXPECT_EQ(dromers[0]->stateValues[PlayerObject::kFlagW], 1) << "operand 1 of a count-2 call";
    EXPECT_EQ(As(0, 97, 0, 6), 1);
    EXPECT_EQ(As(0, 98, 0, 6), 0);
    dromers[0]->stateValues[PlayerObject::kFlagX] = 5;
    EXPECT_EQ(As(0, 98, 0, 6), 1);
    EXPECT_EQ(As(0, 107), 4);
    EXPECT_EQ(As(0, 108), 0);
    EXPECT_EQ(As(0, 107, 0, 2), 9);
    EXPECT_EQ(dromers[0]->stateValues[PlayerObject::kSubstituteRow], 1);
    EXPECT_EQ(As(0, 107), 1);
    EXPECT_EQ(As(0, 108), 1);
}

TEST_F(TeamDecisions, RatingsAndTargetsFromTheDataBlock) {
    SetRating(*dromers[0], 41, 0.9f);
    EXPECT_EQ(As(0, 74), 1);
    SetRating(*dromers[0], 41, 1.0f);
    EXPECT_EQ(As(0, 74), 0);
    EXPECT_EQ(As(0, 117), 1) << "immunity starts at 5";
    SetRating(*dromers[0], 10, 0.0f);
    EXPECT_EQ(As(0, 117), 0);

    // n = count - 2 alternatives, the rating a tenth of the way per point.
    struct Scaled {
        float rating;
        int alternatives;
        int16_t choice;
    };
    for (const Scaled& c : {Scaled{7, 4, 2}, Scaled{0, 4, 1}, Scaled{50, 4, 4}, Scaled{9.9f, 5, 4}}) {
        SetRating(*dromers[0], 20, c.rating);
        EXPECT_EQ(With(0, 88, 20, 0, c.alternatives), c.choice) << c.rating;
    }
    EXPECT_EQ(With(0, 88, 63), 9) << "no rating 63";
    EXPECT_EQ(With(0, 88, -1), 9);

    SetRating(*dromers[3], 2, 10.0f);
    EXPECT_EQ(With(0, 83, 2, 3), 1);
    EXPECT_EQ(With(0, 83, 2, 1), 2);
    EXPECT_EQ(With(0, 83, 70, 3), 9);
    EXPECT_EQ(With(0, 83, 2, 66), 9) << "no object 66";
    BoundBubble bubble;
    bubble.id = 9;
    bubble.owner = dromers[3];
    scene->RegisterColObj(9, &bubble);
    CollInteractor contact;
    contact.owner = dromers[0];
    contact.secondColObj = 9;
    auto in = Node(kDecideWithAmong, 83, Node(kDataBlock, 2), 1, 2);
    EXPECT_EQ(Call(83, contact, *in, 0), 1);

    dromers[3]->markerValue = 0;
    EXPECT_EQ(With(0, 93, 3), 2);
    EXPECT_EQ(With(0, 93, static_cast<int32_t>(kPlanMessageData), 3), 2);
    dromers[3]->markerValue = 1;
    EXPECT_EQ(With(0, 93, 3), 1);
    EXPECT_EQ(With(0, 105, 3), 2);
    SetHealth(*dromers[3], 3.0f);
    EXPECT_EQ(With(0, 105, 3), 1);
    dromers[3]->markerValue = 0;
    EXPECT_EQ(With(0, 93, 3), 1);
    EXPECT_EQ(With(0, 105, 66), 9) << "no object 66";
    auto plain = Node(kDecideAmong, 105, 3, 1);
    EXPECT_THROW(Call(105, message, *plain, 0), PlanError);
}

TEST_F(TeamDecisions, TurningSenderRolesAndCatalogs) {
    scene->humanDromer = dromers[1];
    EXPECT_EQ(As(0, 43), 1);
    dromers[1]->GetMotion()->controlFlags = 0x1;
    EXPECT_EQ(As(0, 43), 1);
    dromers[1]->GetMotion()->controlFlags = 0x8;
    EXPECT_EQ(As(0, 43), 0);

    struct Role {
        const char* plan;
        int16_t choice;
    };
    for (const Role& r :
         {Role{nullptr, 0}, Role{"defense", 0}, Role{"OFFWING", 0}, Role{"Sideln", 0}, Role{"Offense", 1}}) {
        RunPlan(2, r.plan);
        message.senderId = 2;
        EXPECT_EQ(As(0, 116), r.choice) << (r.plan ? r.plan : "no name");
    }
    Attach(*dromers[0], 3);
    EXPECT_EQ(As(0, 116), 0) << "held, and the sender is not the holder";
    Attach(*dromers[0], 2);
    EXPECT_EQ(As(0, 116), 1);

    scene->loadedHomeTeam = 4;
    scene->loadedAwayTeam = 11;
    EXPECT_EQ(As(0, 85, 3), 11);
    EXPECT_EQ(As(0, 85, 2), 4);
}

TEST_F(TeamDecisions, CheckReactionsByTeamAndAssembly) {
    auto* library = new AnimLibrary;
    g_GameSingletons[GameSingletons::AnimationClips].Reset(library);
    for (const char* name : {"AA_ClthslneL", "AA_ClthslneR", "AA_Hipcheck", "AA_LegtripL", "AA_LegtripR",
                             "AA_ShlchekL", "AA_ShlchekR"})
        library->scripts->AddAssembly(name);
    auto hit = [&](const char* name) { return static_cast<uint32_t>(library->FindAssemblyIndex(name)); };
    struct Case {
        int16_t team;
        const char* assembly;
        int16_t choice;
    };
    const Case cases[] = {
        {1, "AA_ClthslneL", 4}, {1, "AA_ClthslneR", 5}, {1, "AA_Hipcheck", 0},  {4, "AA_Hipcheck", 10},
        {5, "AA_LegtripR", 1},  {8, "AA_ShlchekL", 3},  {9, "AA_ShlchekL", 8},  {9, "AA_ShlchekR", 9},
        {9, "AA_Hipcheck", 0},  {11, "AA_ShlchekR", 2}, {13, "AA_ShlchekL", 6}, {13, "AA_ShlchekR", 7},
        {2, "AA_ShlchekR", 0},
    };
    for (const Case& c : cases) {
        scene->loadedAwayTeam = c.team;
        scene->loadedHomeTeam = 0;
        EXPECT_EQ(As(1, 119, hit(c.assembly)), c.choice) << c.team << " " << c.assembly;
        EXPECT_EQ(As(0, 119, hit(c.assembly)), 0) << "the home team is another";
    }
    EXPECT_EQ(As(1, 119, 99), 0);
    g_GameSingletons[GameSingletons::AnimationClips].Destroy();
}

TEST_F(TeamDecisions, KnockOutAndNearlyOutTeams) {
    static bool s_out[2], s_nearly[2];
    port->knockedOut = [](int side) { return s_out[side]; };
    port->nearlyOut = [](int side) { return s_nearly[side]; };
    for (int k = 0; k < 4; ++k) {
        s_out[0] = k & 1;
        s_out[1] = k & 2;
        s_nearly[0] = k & 2;
        s_nearly[1] = k & 1;
        EXPECT_EQ(As(0, 126), k);
        EXPECT_EQ(As(0, 127), ((k & 2) ? 1 : 0) + ((k & 1) ? 2 : 0));
        EXPECT_EQ(As(0, 128), (k & 2) ? 1 : 0);
        EXPECT_EQ(As(3, 128), (k & 1) ? 1 : 0);
    }
}

}  // namespace

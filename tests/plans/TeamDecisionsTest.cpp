// The team decisions: side and id, the human's dromers, team-mates' plans,
// plan flags, substitute rows, ratings, the teams' state and check reactions;
// whether play goes on and which bench row comes in, over loaded teams.
#include "geometry/anim/AnimLibrary.h"
#include "scene/Substitutions.h"
#include "tests/plans/DecisionFixture.h"
#include "tests/scene/SceneFixture.h"

using namespace plantest;
using instructions::Node;

namespace {

// Six dromers, each running a plan object of its own, so that a test can rename one plan and see
// how the others decide. Even ids are the home side and odd ids the away side; 0 and 2 are
// partners, as are 1 and 3, and 4 and 5 are the goalies.
class TeamDecisions : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        for (int id = 0; id < 6; ++id) {
            dromers[id] = &Dromer(id);
            plans[id].owner = dromers[id];
            dromers[id]->Run(&plans[id]);
        }
        // The last scoring side is a global that outlives the test, so it is kept here and put
        // back in TearDown.
        m_lastScoring = g_LastScoringSide;
    }
    void TearDown() override {
        g_LastScoringSide = m_lastScoring;
        DecisionTest::TearDown();
    }
    void RunPlan(int id, const char* name) { plans[id].planName = name; }
    // Asks a decision on behalf of dromer id. The incoming choice of 9 lies outside the usual
    // answers, so a result of 9 means that the function left the choice alone. A count of 2 leaves
    // room for a single alternative, which makes some functions act instead of choose.
    int16_t As(int id, int slot, uint32_t value = 0, int count = 6, int16_t incoming = 9) {
        message.owner = scene->GetObject(id);
        return Decide(slot, value, count, incoming);
    }
    // Asks a decision whose first operand after the function number is a data block holding the
    // argument. The alternatives are appended to the finished node, so count has to be set again:
    // with four of them it becomes 6.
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

    // With dromer 3 selected, only the owner from the other side gets 1; the selected dromer and
    // its partner get 0.
    scene->humanSelection = dromers[3];
    EXPECT_EQ(As(0, 10), 1);
    EXPECT_EQ(As(1, 10), 0);
    EXPECT_EQ(As(3, 10), 0);

    // The sender: the partner 0, the owner itself 2, anyone else 1.
    for (auto [sender, choice] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{-1, 1}}) {
        message.senderId = sender;
        EXPECT_EQ(As(0, 6), choice) << sender;
    }
    // A contact is asked in place of a message here, and it takes the same choice as a sender who
    // is neither partner nor owner.
    CollInteractor contact;
    contact.owner = dromers[0];
    EXPECT_EQ(Decide(6, contact), 1);
}

TEST_F(TeamDecisions, TeamMatesPlansAndAvailability) {
    // Decision 11 gives 0 when the dromer asked about runs "Human". Owner 0 runs "Input", so it
    // looks at dromer 3, the partner of the human dromer 1. Owner 2 looks at its own partner 0,
    // finds "Input" and gets 1.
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
    // From here each step changes one condition, and the values carry over to the next checks. A
    // substitute row of 2 on the partner turns all three decisions to 0, and -1 means that no row
    // is asked for.
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = 2;
    EXPECT_EQ(As(1, 106), 0);
    EXPECT_EQ(As(1, 109), 0);
    EXPECT_EQ(As(1, 111), 0);
    dromers[3]->stateValues[PlayerObject::kSubstituteRow] = -1;
    EXPECT_EQ(As(1, 109), 1);
    EXPECT_EQ(As(1, 111), 1);
    // This flag is the owner's own, not the partner's: it turns 109 and 111 to 0 and has to be
    // cleared before the health checks.
    dromers[1]->stateValues[PlayerObject::kFlagX] = 1;
    EXPECT_EQ(As(1, 109), 0);
    EXPECT_EQ(As(1, 111), 0);
    dromers[1]->stateValues[PlayerObject::kFlagX] = 0;
    // The partner stays at health 3 for the rest of the test, which is enough to make it
    // unavailable to 106 and 111.
    SetHealth(*dromers[3], 3.0f);
    EXPECT_EQ(As(1, 111), 0);
    EXPECT_EQ(As(1, 106), 0);
    RunPlan(3, "Human");
    EXPECT_EQ(As(1, 109), 0) << "the human's partner";

    // The side's playing dromer to turn to.
    Place(*dromers[0], {0, 0, 0});
    Place(*dromers[2], {0, 30, 0});
    Place(*dromers[4], {0, 20, 0});
    // Seen from goalie 4 at y 20, dromer 0 is 20 away and dromer 2 only 10, so the answer is 0.
    // Dromer 0, asking for itself, gets its partner 2.
    EXPECT_EQ(As(4, 136), 0) << "both available: the farther";
    EXPECT_EQ(As(0, 136), 2);
    RunPlan(2, "Sideln");
    EXPECT_EQ(As(0, 136), 0) << "the partner on the sideline: the owner's own id";
    // With the partner on the sideline and the owner's own health down to 1, neither can be turned
    // to and the answer falls to goalie 4. Once dromer 2 leaves the sideline it is chosen again,
    // although the owner is still weak.
    SetHealth(*dromers[0], 1.0f);
    EXPECT_EQ(As(0, 136), 4);
    RunPlan(2, "Offense");
    EXPECT_EQ(As(0, 136), 2);
}

TEST_F(TeamDecisions, PlanFlagsAndTheSubstituteRowAct) {
    // With a single alternative the function does its action's work.
    EXPECT_EQ(As(0, 97, 0, 6), 0);
    // The order is read, act, read: the first call finds the flag clear, this one sets it and
    // leaves the choice at 9, and the next one finds it set.
    EXPECT_EQ(As(0, 97, 0, 2), 9);
    EXPECT_EQ(dromers[0]->stateValues[PlayerObject::kFlagW], 1) << "operand 1 of a count-2 call";
    EXPECT_EQ(As(0, 97, 0, 6), 1);
    EXPECT_EQ(As(0, 98, 0, 6), 0);
    // A value of 5 still chooses 1, so the flag is tested for being nonzero and its value is not
    // handed back.
    dromers[0]->stateValues[PlayerObject::kFlagX] = 5;
    EXPECT_EQ(As(0, 98, 0, 6), 1);
    // Before a row is asked for, 107 answers 4 and 108 answers 0. The count-2 call stores row 1,
    // after which 107 returns that row and 108 returns 1.
    EXPECT_EQ(As(0, 107), 4);
    EXPECT_EQ(As(0, 108), 0);
    EXPECT_EQ(As(0, 107, 0, 2), 9);
    EXPECT_EQ(dromers[0]->stateValues[PlayerObject::kSubstituteRow], 1);
    EXPECT_EQ(As(0, 107), 1);
    EXPECT_EQ(As(0, 108), 1);
}

TEST_F(TeamDecisions, RatingsAndTargetsFromTheDataBlock) {
    // The rating has to be below 1 to choose 1: 0.9 does, while exactly 1.0 gives 0.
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
    // The choice is rating times alternatives over ten, cut to a whole number and kept from 1 to
    // n. A rating of 7 with 4 gives 2.8, so 2; 0 is raised to 1; 50 would give 20 and is held at
    // 4; 9.9 with 5 gives 4.95, so 4.
    for (const Scaled& c : {Scaled{7, 4, 2}, Scaled{0, 4, 1}, Scaled{50, 4, 4}, Scaled{9.9f, 5, 4}}) {
        SetRating(*dromers[0], 20, c.rating);
        EXPECT_EQ(With(0, 88, 20, 0, c.alternatives), c.choice) << c.rating;
    }
    // A rating number outside the table, at either end, leaves the incoming choice as it was.
    EXPECT_EQ(With(0, 88, 63), 9) << "no rating 63";
    EXPECT_EQ(With(0, 88, -1), 9);

    // The call's value names the target: dromer 3, just raised to 10, gives 1, and dromer 1 gives
    // 2. An unknown rating or object leaves the 9.
    SetRating(*dromers[3], 2, 10.0f);
    EXPECT_EQ(With(0, 83, 2, 3), 1);
    EXPECT_EQ(With(0, 83, 2, 1), 2);
    EXPECT_EQ(With(0, 83, 70, 3), 9);
    EXPECT_EQ(With(0, 83, 2, 66), 9) << "no object 66";
    // For a contact the target is not taken from the value, which is 0 here, but from the second
    // collision object: number 9 leads to the bubble, and its owner is dromer 3. The bubble must
    // therefore be registered before the call.
    BoundBubble bubble;
    bubble.id = 9;
    bubble.owner = dromers[3];
    scene->RegisterColObj(9, &bubble);
    CollInteractor contact;
    contact.owner = dromers[0];
    contact.secondColObj = 9;
    auto in = Node(kDecideWithAmong, 83, Node(kDataBlock, 2), 1, 2);
    EXPECT_EQ(Call(83, contact, *in, 0), 1);

    // Decision 93 gives 1 when the target has a marker value or is worn down to health 3, and 2
    // when neither holds. Decision 105 looks past the marker: it still gives 2 with the marker at
    // 1, and turns to 1 only with the low health.
    dromers[3]->markerValue = 0;
    EXPECT_EQ(With(0, 93, 3), 2);
    // With the message-data marker as argument, the target number comes from the call's value, so
    // this asks about dromer 3 just as the line before does.
    EXPECT_EQ(With(0, 93, static_cast<int32_t>(kPlanMessageData), 3), 2);
    dromers[3]->markerValue = 1;
    EXPECT_EQ(With(0, 93, 3), 1);
    EXPECT_EQ(With(0, 105, 3), 2);
    SetHealth(*dromers[3], 3.0f);
    EXPECT_EQ(With(0, 105, 3), 1);
    dromers[3]->markerValue = 0;
    EXPECT_EQ(With(0, 93, 3), 1);
    EXPECT_EQ(With(0, 105, 66), 9) << "no object 66";
    // Here the operand is a bare 3 and not a data block, which the function refuses by throwing
    // instead of keeping the incoming choice.
    auto plain = Node(kDecideAmong, 105, 3, 1);
    EXPECT_THROW(Call(105, message, *plain, 0), PlanError);
}

TEST_F(TeamDecisions, TurningSenderRolesAndCatalogs) {
    scene->humanDromer = dromers[1];
    EXPECT_EQ(As(0, 43), 1);
    // Flag 0x1 leaves the answer at 1, as with the motion's initial flags, and 0x8 turns it to 0.
    dromers[1]->GetMotion()->controlFlags = 0x1;
    EXPECT_EQ(As(0, 43), 1);
    dromers[1]->GetMotion()->controlFlags = 0x8;
    EXPECT_EQ(As(0, 43), 0);

    struct Role {
        const char* plan;
        int16_t choice;
    };
    // The sender's plan name is matched without regard to case, since "defense" and "OFFWING" both
    // give 0. Having no name gives 0 as well, and only "Offense" gives 1.
    for (const Role& r :
         {Role{nullptr, 0}, Role{"defense", 0}, Role{"OFFWING", 0}, Role{"Sideln", 0}, Role{"Offense", 1}}) {
        RunPlan(2, r.plan);
        message.senderId = 2;
        EXPECT_EQ(As(0, 116), r.choice) << (r.plan ? r.plan : "no name");
    }
    // Dromer 2 still runs "Offense" from the last round, which gave 1 while nobody held the owner.
    // Once the owner is held, the sender must also be the holder.
    Attach(*dromers[0], 3);
    EXPECT_EQ(As(0, 116), 0) << "held, and the sender is not the holder";
    Attach(*dromers[0], 2);
    EXPECT_EQ(As(0, 116), 1);

    scene->loadedHomeTeam = 4;
    scene->loadedAwayTeam = 11;
    // The value picks the side: 3 gives the away team's number and 2 the home team's.
    EXPECT_EQ(As(0, 85, 3), 11);
    EXPECT_EQ(As(0, 85, 2), 4);
}

TEST_F(TeamDecisions, CheckReactionsByTeamAndAssembly) {
    auto* library = new AnimLibrary;
    g_GameSingletons[GameSingletons::AnimationClips].Reset(library);
    for (const char* name : {"AA_ClthslneL", "AA_ClthslneR", "AA_Hipcheck", "AA_LegtripL", "AA_LegtripR",
                             "AA_ShlchekL", "AA_ShlchekR"})
        library->scripts->AddAssembly(name);
    // The decision receives an assembly as its index in the library, so the names must be added
    // before an index is looked up.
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
        // Owner 1 belongs to the away side, so the team under test is loaded there. Owner 0 is
        // asked with the same hit, and must get 0 because its own team is 0.
        scene->loadedAwayTeam = c.team;
        scene->loadedHomeTeam = 0;
        EXPECT_EQ(As(1, 119, hit(c.assembly)), c.choice) << c.team << " " << c.assembly;
        EXPECT_EQ(As(0, 119, hit(c.assembly)), 0) << "the home team is another";
    }
    EXPECT_EQ(As(1, 119, 99), 0);
    g_GameSingletons[GameSingletons::AnimationClips].Destroy();
}

TEST_F(TeamDecisions, KnockOutAndNearlyOutTeams) {
    // Static arrays can be used by the two lambdas without a capture, and the loop changes what
    // the port reports by writing to them.
    static bool s_out[2], s_nearly[2];
    port->knockedOut = [](int side) { return s_out[side]; };
    port->nearlyOut = [](int side) { return s_nearly[side]; };
    for (int k = 0; k < 4; ++k) {
        // The bits of k are crossed between the two arrays so that mixing them up would show. At k
        // = 1 the home side is knocked out and the away side nearly out: 126 gives 1 and 127 gives
        // 2. Decision 128 asks about the owner's own side only, so owner 0 gets 0 and owner 3 gets
        // 1.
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

// The sample teams loaded, so that the bench rows are real team records.
class BenchDecisions : public scenetest::SceneTest {
protected:
    // The match rules' own health tests, over the team records.
    class RulesPort : public InertMatchPort {
    public:
        bool AllPlayersNearlyOut(const Sceneman& scene, int side) override {
            // The leading :: is needed: without it the name would find this member first, and the
            // call would recurse without end.
            return ::AllPlayersNearlyOut(scene, side);
        }
    };

    void SetUp() override {
        SceneTest::SetUp();
        scene = &MakeScene();
        scene->InitSceneman("game.cfg");
        // The team records fetched below exist only once the teams are loaded. A failed ASSERT in
        // SetUp also keeps the test body from running on null teams.
        ASSERT_TRUE(scene->LoadTeams(0, 1));
        ASSERT_TRUE(TheMatch()->SetDifficulty(0));
        InstallGamePort<MatchPort>(GameSingletons::MatchPort, new RulesPort);
        FillPlanFunctionTables();
        home = scene->GetHomeTeam();
        away = scene->GetAwayTeam();
        for (TeamRecord* team : {home, away})
            for (int row = 0; row < 4; ++row) team->ratings[row][kHealth] = 100.0f;
    }
    int16_t Decide(int id, int slot) {
        MsgInteractor who;
        who.owner = scene->GetObject(id);
        who.messageId = 1;
        // Five alternatives keep this a question and not an act; choice starts at 9, outside the
        // answers expected from either decision.
        auto in = instructions::Node(plantest::kDecideAmong, slot, 1, 2, 3, 4, 5);
        int16_t choice = 9, path = -1;
        PlanCall call(&who, *in, &path, &choice, 0);
        FindDecisionFunction(slot)(call);
        return choice;
    }
    PlayerObject& Dromer(int id) { return *dynamic_cast<PlayerObject*>(scene->GetObject(id)); }
    // Sets the height to 0 as well, so putting a dromer back on the floor also undoes an earlier
    // change of z.
    static void Put(EngineObject& object, float x, float y) { object.GetMotion()->position = {x, y, 0.0f}; }

    static constexpr int kHealth = 15;
    Sceneman* scene = nullptr;
    TeamRecord* home = nullptr;
    TeamRecord* away = nullptr;
};

TEST_F(BenchDecisions, SubstituteRowToBringIn) {
    struct Case {
        const char* what;
        int first, second;  // the playing rows of the home side
        float health[4];
        int32_t benchedMsAgo[4];  // 0: not on the bench
        int16_t choice;
    };
    // The threshold is 3 at Difficulty 0; a benched row gains 1 every 4.5 s.
    const Case cases[] = {
        {"two late rows: the fitter", 0, 1, {0, 0, 50, 60}, {}, 3},
        {"two late rows level: the first", 0, 1, {0, 0, 60, 60}, {}, 2},
        {"an early row below 30 gives way at once", 0, 2, {0, 20, 0, 90}, {}, 3},
        {"an early row below 30 gives way even to a weaker one", 0, 2, {0, 20, 0, 10}, {}, 3},
        {"an early row counts a fifth more", 0, 2, {0, 40, 0, 48}, {}, 1},
        {"an early row a fifth more is not enough", 0, 2, {0, 40, 0, 49}, {}, 3},
        {"two early rows both count a fifth more", 2, 3, {50, 55, 0, 0}, {}, 1},
        {"rest evens the rows", 0, 1, {0, 0, 50, 40}, {0, 0, 0, 45000}, 2},
        {"rest puts the later row ahead", 0, 1, {0, 0, 50, 40}, {0, 0, 0, 49500}, 3},
        {"one row fit", 0, 1, {0, 0, 3, 10}, {}, 3},
        {"no row fit", 0, 1, {0, 0, 1, 3}, {}, 4},
    };
    const int32_t now = TheMatch()->GetCurrentMatchTime();
    // The answer is the bench row to bring in, or 4 for none, and a tie goes to the lower row. Row
    // 1 at 40 counts as 48 with its fifth: it ties with 48 and wins, but loses to 49. Row 3 at 40
    // reaches 50 after 45000 ms, ten gains, and only ties; 49500 ms makes it 51 and puts it ahead.
    // A health of exactly 3 is not fit.
    for (const Case& c : cases) {
        home->firstPlayingRow = c.first;
        home->secondPlayingRow = c.second;
        for (int row = 0; row < 4; ++row) {
            home->ratings[row][kHealth] = c.health[row];
            home->benchTime[row] = c.benchedMsAgo[row] ? now - c.benchedMsAgo[row] : 0;
        }
        EXPECT_EQ(Decide(0, 113), c.choice) << c.what;
    }
    home->firstPlayingRow = 0;
    home->secondPlayingRow = 1;
    home->ratings[2][kHealth] = home->ratings[3][kHealth] = 50.0f;
    Dromer(2).stateValues[PlayerObject::kSubstituteRow] = 3;
    EXPECT_EQ(Decide(0, 113), 2) << "the partner has asked for row 3";
    EXPECT_EQ(Decide(4, 113), 4) << "a goalie has no bench";
    // Only the away record changes, and owner 1 now gets row 3 because row 2 has no health left.
    away->ratings[2][kHealth] = 0.0f;
    EXPECT_EQ(Decide(1, 113), 3) << "the away side's own rows";
}

TEST_F(BenchDecisions, PlayOnWhenAStrayCanGoOn) {
    // The corners of the dromers: 0 (28, 28), 1 (28, -28), 2 (-28, 28), 3 (-28, -28).
    const float corners[4][2] = {{28, 28}, {28, -28}, {-28, 28}, {-28, -28}};
    auto atCorners = [&] {
        for (int id = 0; id < 4; ++id) Put(Dromer(id), corners[id][0], corners[id][1]);
    };
    // A dromer's own ratings sit one place further on than the team record's, hence the 1 added to
    // the column. This writes the dromer's copy, while the bench rows are changed through the team
    // record.
    auto setHealth = [&](int id, float h) { Dromer(id).ratings.values[1 + kHealth] = h; };
    // The steps below build on one another: position, height, health and bench are changed in
    // turn, and each answer depends on those before it.
    atCorners();
    EXPECT_EQ(Decide(0, 36), 0) << "everyone at a corner";
    Put(Dromer(3), -28.0f + 63.0f, -28.0f);
    EXPECT_EQ(Decide(0, 36), 0) << "63^2 = 3969 is still at the corner";
    Put(Dromer(3), -28.0f + 64.0f, -28.0f);
    EXPECT_EQ(Decide(0, 36), 1) << "64^2 = 4096 has left it";
    Dromer(3).GetMotion()->position.z = 500.0f;
    EXPECT_EQ(Decide(0, 36), 1) << "only the floor distance counts";
    // Health 2 is under the threshold, so dromer 3 itself is out, but the away bench rows are
    // still at 100 from SetUp. Dropping both to 1 is what stops play.
    setHealth(3, 2.0f);
    EXPECT_EQ(Decide(0, 36), 1) << "out, but a bench row can come in";
    away->ratings[2][kHealth] = away->ratings[3][kHealth] = 1.0f;
    EXPECT_EQ(Decide(0, 36), 0) << "out, and nobody on the bench is fit";
    setHealth(1, 2.0f);
    EXPECT_EQ(Decide(0, 36), 2) << "the away side is nearly out";
    // Everything is put back before the last check, so that dromer 0 is the only stray. The owner
    // asking is goalie 5, who is not among the four measured.
    atCorners();
    setHealth(1, 50.0f);
    setHealth(3, 50.0f);
    away->ratings[2][kHealth] = away->ratings[3][kHealth] = 100.0f;
    Put(Dromer(0), 100.0f, 100.0f);
    EXPECT_EQ(Decide(5, 36), 1) << "any owner asks about all four";
}

}  // namespace

// The actions that send scene messages, queue HUD texts, count statistics and
// touch the match record.
#include "scene/MatchStats.h"
#include "tests/plans/EffectActionFixture.h"

using namespace plantest;

namespace {

using behaviourtest::Posted;
// As an operand, this stands for the value that came with the triggering message.
constexpr uint32_t kData = kPlanMessageData;

class MessageActions : public EffectActionTest {
protected:
    void SetUp() override {
        EffectActionTest::SetUp();
        for (int id : {0, 1, 2}) players[id] = &Player(id);
    }
    ActionDromer* players[3] = {};
};

// The args follow the action number: target, message and an optional value. A Posted entry lists
// message, value and sender, and the sender is 0 because dromer 0 owns the call.
struct SendCase {
    const char* name;
    std::vector<uint32_t> args;
    uint32_t trigger;
    std::vector<Posted> to[3];  // what dromers 0 to 2 receive
};

// Without a value operand the trigger's value is passed on: {1, 30} with trigger 7 sends message
// 30 with value 7 to dromer 1. The target 0xFFFF reaches dromers 1 and 2 but skips owner 0, though
// the owner can still name itself. A target that finds nobody, or a missing message, sends
// nothing.
TEST_F(MessageActions, MessagesGoToTheTargetOrEveryoneButTheSender) {
    const SendCase cases[] = {
        {"ValueFromTrigger", {1, 30}, 7, {{}, {{30, 7, 0}}, {}}},
        {"ValueOperand", {1, 30, 99}, 7, {{}, {{30, 99, 0}}, {}}},
        {"ValueOperandFromTrigger", {2, 30, kData}, 5, {{}, {}, {{30, 5, 0}}}},
        {"TargetFromTrigger", {kData, 30}, 2, {{}, {}, {{30, 2, 0}}}},
        {"TargetByPronoun", {kHumanPronoun, 31, 4}, 0, {{}, {}, {{31, 4, 0}}}},
        {"Broadcast", {0xFFFF, 32, 3}, 0, {{}, {{32, 3, 0}}, {{32, 3, 0}}}},
        {"OwnerItself", {0, 33}, 1, {{{33, 1, 0}}, {}, {}}},
        {"EmptySlot", {50, 30}, 0, {{}, {}, {}}},
        {"IdOutsideTheTable", {500, 30}, 0, {{}, {}, {}}},
        {"PronounNamingNobody", {kRokHolderPronoun, 30}, 0, {{}, {}, {}}},
        {"NoMessage", {1}, 0, {{}, {}, {}}},
        {"NoOperands", {}, 0, {{}, {}, {}}},
    };
    scene->humanDromer = players[2];
    for (int slot : {5, 93}) {
        for (const SendCase& c : cases) {
            // The dromers are shared by all cases, so both lists are emptied first, or earlier
            // messages would be counted again.
            for (ActionDromer* p : players) p->posted.clear(), p->delivered.clear();
            Act(slot, c.args, c.trigger);
            for (int id = 0; id < 3; ++id) {
                // Slot 93 delivers at once, but its broadcast is queued like slot 5's.
                const bool atOnce = slot == 93 && (c.args.empty() || c.args[0] != 0xFFFF);
                const auto& got = atOnce ? players[id]->delivered : players[id]->posted;
                // This has to be an ASSERT, because the loop below indexes the expected list by
                // the received count.
                ASSERT_EQ(got.size(), c.to[id].size()) << slot << " " << c.name << " " << id;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].message, c.to[id][i].message) << c.name;
                    EXPECT_EQ(got[i].value, c.to[id][i].value) << c.name;
                    EXPECT_EQ(got[i].sender, c.to[id][i].sender) << c.name;
                }
                // The other list must stay empty, so a message that is both queued and delivered
                // fails here.
                EXPECT_TRUE((atOnce ? players[id]->posted : players[id]->delivered).empty()) << c.name;
            }
        }
    }
    EXPECT_EQ(players[2]->deliveredAux, 0xFFFF);
}

// The owner is dromer 1 and the incoming message came from 2, so a posted sender of 1 tells the
// two apart. The calls without an owner must add nothing, which leaves the one earlier message.
TEST_F(MessageActions, TheSenderIsTheOwnerNotTheMessagesSender) {
    message.owner = players[1];
    message.senderId = 2;
    Act(5, {0, 30});
    ASSERT_EQ(players[0]->posted.size(), 1u);
    EXPECT_EQ(players[0]->posted[0].sender, 1);
    // A declaration's call has no owner to send from.
    ActAs(nullptr, 0, 5, 0, 30);
    ActAs(nullptr, 0, 93, 0, 30);
    EXPECT_EQ(players[0]->posted.size(), 1u);
    EXPECT_TRUE(players[0]->delivered.empty());
}

struct StatCase {
    const char* name;
    int slot;
    std::vector<uint32_t> args;
    int stat;  // the statistic changed on dromer 1, -1 none
};

// A plain id of 1, or message data holding 1, names the same dromer as the human pronoun here, yet
// changes nothing: only a pronoun operand counts. A statistic number outside the block is ignored,
// whether 49 or 0xFFFFFFFF, which is -1 when signed.
TEST_F(MessageActions, StatisticsCountOnlyForTheDromerAPronounNames) {
    const StatCase cases[] = {
        {"Count", 9, {kHumanPronoun, 3}, 3},
        {"TimeOrNow", 10, {kHumanPronoun, 20}, 20},
        {"Stamp", 11, {kHumanPronoun, 20}, 20},
        {"PlainId", 9, {1, 3}, -1},
        {"PlainIdTime", 11, {1, 20}, -1},
        {"MessageData", 9, {kData, 3}, -1},
        {"PronounNamingNobody", 9, {kRokHolderPronoun, 3}, -1},
        {"StatPastTheBlock", 9, {kHumanPronoun, 49}, -1},
        {"NegativeStat", 11, {kHumanPronoun, 0xFFFFFFFF}, -1},
        {"NoStat", 9, {kHumanPronoun}, -1},
    };
    scene->humanDromer = players[1];
    // The match time must not be zero, or a stamped time could not be told from a cleared
    // statistic.
    SetMatchTime(4000);
    for (const StatCase& c : cases) {
        ClearMatchStats(players[1]->stats);
        MatchStatBlock expected;
        // The expected block is built with the same statistic helpers the actions are compared
        // against, so this test checks which entry changes and not how its value is worked out.
        if (c.stat >= 0) {
            if (c.slot == 9) AddMatchStat(expected, c.stat);
            if (c.slot == 10) GetStatTimeOrNow(expected, c.stat);
            if (c.slot == 11) StampStatTime(expected, c.stat);
        }
        Act(c.slot, c.args, 1);
        for (int n = 0; n < kMatchStatCount; ++n)
            EXPECT_EQ(players[1]->stats.values[n], expected.values[n]) << c.name << " " << n;
        if (c.stat >= 0) {
            // Guards against both blocks matching merely because neither was changed.
            EXPECT_NE(GetMatchStat(players[1]->stats, c.stat), 0.0f) << c.name;
        }
    }
}

// Slot 112 takes exactly one operand, the text, and an extra one drops the message. Slot 119 takes
// a dromer and a text, and its colour follows the dromer number: 1 for even, 2 for odd. When no
// dromer is found, nothing is queued.
TEST_F(MessageActions, TextsReachTheHudWithTheirColourAndTime) {
    struct Case {
        const char* name;
        int slot;
        std::vector<uint32_t> args;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"Listed", 112, {7}, {"listed 7 1500"}},
        {"ListedWithTooManyOperands", 112, {7, 1}, {}},
        {"ListedWithout", 112, {}, {}},
        {"NamedEven", 119, {2, 4}, {"Dromer 2 4 colour 1 1500"}},
        {"NamedOdd", 119, {1, 4}, {"Dromer 1 4 colour 2 1500"}},
        {"NamedByPronoun", 119, {kHumanPronoun, 5}, {"Dromer 1 5 colour 2 1500"}},
        {"NamedNobody", 119, {kRokHolderPronoun, 4}, {}},
        {"NamedEmptySlot", 119, {40, 4}, {}},
        {"NamedWithoutText", 119, {1}, {}},
        {"TeamWithoutTeams", 122, {3}, {}},
    };
    scene->humanDromer = players[1];
    for (const Case& c : cases) {
        hud.said.clear();
        Act(c.slot, c.args);
        EXPECT_EQ(hud.said, c.said) << c.name;
    }
}

// A flag of 1 scores for the home team and sets the last side to 0, while a flag of 0 scores for
// the away team and sets it to 1. Scoring once and twice keeps the totals apart, so swapped sides
// would show. The call without a flag must leave the score at 1 to 2.
TEST_F(MessageActions, GoalsCountForTheFlaggedSideAndThePeriodCanEndNow) {
    match->ResetScores();
    Act(89, {1});
    EXPECT_EQ(g_LastScoringSide, 0);
    Act(89, {0});
    Act(89, {0});
    EXPECT_EQ(g_LastScoringSide, 1);
    Act(89, {});
    EXPECT_EQ(match->GetHomeScore(), 1);
    EXPECT_EQ(match->GetAwayScore(), 2);

    EXPECT_FALSE(match->IsEarlyEnd());
    Act(130, {});
    EXPECT_TRUE(match->IsEarlyEnd());
}

TEST_F(MessageActions, RemoteOnlyActionsDoNothingAndThePeekAsksForItsDialog) {
    for (int slot : {136, 137, 138}) Act(slot, {1, 2});
    for (ActionDromer* p : players) EXPECT_TRUE(p->posted.empty());
    EXPECT_TRUE(hud.said.empty());
    EXPECT_EQ(port->peeksOpened, 0);
    // The dialog is asked for with or without an owner, so the two calls count 2.
    Act(16, {});
    ActAs(nullptr, 0, 16);
    EXPECT_EQ(port->peeksOpened, 2);
}

}  // namespace

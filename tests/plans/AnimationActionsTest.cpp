// The actions that start assemblies, set the player's notifications and
// state, and change how fast it plays.
#include <bit>
#include <cstring>

#include "geometry/anim/AnimLibrary.h"
#include "plans/base/Interactor.h"
#include "tests/plans/EffectActionFixture.h"

using namespace plantest;

namespace {

// An operand with this value is replaced by the trigger value: {kData} with trigger 4 plays
// assembly 4.
constexpr uint32_t kData = kPlanMessageData;

// Operands are 32-bit words, so a float operand travels as its bit pattern, not as a converted
// number: 1.5f is passed as 0x3FC00000.
uint32_t BitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Adds to the effect fixture a small animation library and two players with a plan each. Index 0
// of plans and players belongs to object 0, index 1 to object 4, the goalie of the limp cases.
class AnimationActions : public EffectActionTest {
protected:
    void SetUp() override {
        EffectActionTest::SetUp();
        // The singleton slot holds the library from here until Destroy in TearDown, and the raw
        // pointer is only for the tests to look names up. It must be in place before an action
        // asks for an assembly.
        library = new AnimLibrary;
        g_GameSingletons[GameSingletons::AnimationClips].Reset(library);
        // The order is part of the tests, because the operands are indices into it: 0 is
        // AA_Skate_Std, 1 is AA_Skatefast and 4 is AA_Check. With five names, 5 is the first index
        // out of range.
        for (const char* name : {"AA_Skate_Std", "AA_Skatefast", "AA_LimpSkate", "AA_LimpSpeed", "AA_Check"})
            library->scripts->AddAssembly(name);
        for (int id : {0, 4}) {
            ActionDromer& p = Player(id);
            p.Run(&plans[id == 0 ? 0 : 1]);
            players[id == 0 ? 0 : 1] = &p;
        }
        // With no behaviour change pending, the actions store into the current behaviour, list[0].
        // A test that sets the target to 1 sends them to list[1] instead.
        message.target = kNoBehaviorChange;
        segment.standardFps = 30.0f;
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::AnimationClips].Destroy();
        EffectActionTest::TearDown();
    }
    const AnimAssembly* Named(const char* name) const { return library->FindAssembly(name); }
    // The owner's player as if it were playing an assembly at speed 1.
    AnimPlayer& Playing(ActionDromer& p) {
        // Sets speed and state afresh on each call, so a case in a loop does not start from what
        // the previous case left.
        AnimPlayer& player = p.GetAnimPlayer();
        player.assembly = Named("AA_Check");
        player.segment = &segment;
        player.state = kAnimPlaying;
        player.speedFactor = 1.0f;
        return player;
    }

    AnimLibrary* library = nullptr;
    TwoBehaviors plans[2];
    ActionDromer* players[2] = {};
    AnimSegment segment;
};

TEST_F(AnimationActions, AssembliesPlayWithTheLimpVariantForHurtSkaters) {
    struct Case {
        const char* name;
        int owner;
        float health;
        std::vector<uint32_t> args;
        uint32_t trigger;
        const char* plays;  // null: no assembly
        float speed;
        int mode;
        // True when the speed and mode operands are both given, so that the behaviour keeps the
        // assembly, speed and mode as well as the player getting them.
        bool stored;
    };
    // Health 29 limps and health 30 does not, so the limit is strictly below 30. Only assemblies 0
    // and 1 have a limp variant: index 4 stays AA_Check even at health 10. A speed without a mode
    // is dropped, and both stay at -1.
    const Case cases[] = {
        {"Std", 0, 100, {0}, 0, "AA_Skate_Std", -1, -1, false},
        {"LimpStd", 0, 29, {0}, 0, "AA_LimpSkate", -1, -1, false},
        {"LimpFast", 0, 29, {1}, 0, "AA_LimpSpeed", -1, -1, false},
        {"HealthyAtThirty", 0, 30, {1}, 0, "AA_Skatefast", -1, -1, false},
        {"GoalieNeverLimps", 4, 10, {0}, 0, "AA_Skate_Std", -1, -1, false},
        {"OtherAssembly", 0, 10, {4}, 0, "AA_Check", -1, -1, false},
        {"FromTrigger", 0, 100, {kData}, 4, "AA_Check", -1, -1, false},
        {"IndexAtTheCount", 0, 100, {5}, 0, nullptr, -1, -1, false},
        {"NegativeIndex", 0, 100, {0xFFFFFFFF}, 0, nullptr, -1, -1, false},
        {"SpeedAndModeStored", 0, 100, {4, BitsOf(1.5f), 2}, 0, "AA_Check", 1.5f, 2, true},
        {"LimpStored", 0, 20, {0, BitsOf(0.5f), 1}, 0, "AA_LimpSkate", 0.5f, 1, true},
        {"SpeedWithoutMode", 0, 100, {4, BitsOf(1.5f)}, 0, "AA_Check", -1, -1, false},
    };
    for (const Case& c : cases) {
        ActionDromer& p = *players[c.owner == 0 ? 0 : 1];
        StubBehavior& current = plans[c.owner == 0 ? 0 : 1].list[0];
        // Clears what the previous case may have stored, since the cases share the same two
        // behaviours.
        current.activateAnimation = nullptr;
        current.activateSpeed = -1.0f;
        current.activateMode = -1;
        p.played.clear();
        p.SetHealth(c.health);
        message.owner = &p;
        Act(30, c.args, c.trigger);
        // An index out of range still reaches the player as one play, with a null assembly.
        ASSERT_EQ(p.played.size(), 1u) << c.name;
        EXPECT_EQ(p.played[0].assembly, c.plays ? Named(c.plays) : nullptr) << c.name;
        EXPECT_EQ(p.played[0].speed, c.speed) << c.name;
        EXPECT_EQ(p.played[0].mode, c.mode) << c.name;
        EXPECT_EQ(current.activateAnimation, c.stored ? p.played[0].assembly : nullptr) << c.name;
        if (c.stored) {
            EXPECT_EQ(current.activateSpeed, c.speed) << c.name;
            EXPECT_EQ(current.activateMode, c.mode) << c.name;
        }
    }
}

// While a switch to behaviour 1 is pending, what the actions store belongs to that behaviour, and
// the current one must stay untouched.
TEST_F(AnimationActions, TheBehaviourSwitchedToKeepsWhatTheActionsStore) {
    message.target = 1;
    Act(30, {4, BitsOf(2.0f), 3});
    EXPECT_EQ(plans[0].list[1].activateAnimation, Named("AA_Check"));
    EXPECT_EQ(plans[0].list[0].activateAnimation, nullptr);

    // The operands are channel 2, object 6, message 40 and value 9. The notification is kept in
    // the behaviour's stored event and must not reach the player now.
    Act(32, {2, 6, 40, 9});
    EXPECT_EQ(plans[0].list[1].storedEvent.channel, 2);
    EXPECT_EQ(plans[0].list[1].storedEvent.message, 40);
    EXPECT_EQ(plans[0].list[1].storedEvent.object, 6);
    EXPECT_EQ(plans[0].list[1].storedEvent.value, 9);
    EXPECT_TRUE(players[0]->notified.empty());
}

TEST_F(AnimationActions, TriggerNotificationsTakeTheTenChannels) {
    struct Case {
        const char* name;
        std::vector<uint32_t> args;
        uint32_t trigger;
        std::vector<int> notified;  // slot, object, message, value; empty: none
    };
    // Channels 0 to 9 are accepted, so 10 and -1 notify nothing. With three operands the value
    // comes from the trigger, here 7; a fourth operand overrides it. Two operands carry no message
    // and are ignored.
    const Case cases[] = {
        {"ValueFromTrigger", {3, 6, 40}, 7, {3, 6, 40, 7}},
        {"ValueOperand", {9, 6, 40, 11}, 7, {9, 6, 40, 11}},
        {"ObjectAndValueFromTrigger", {0, kData, 40, kData}, 2, {0, 2, 40, 2}},
        {"ChannelTen", {10, 6, 40}, 0, {}},
        {"NegativeChannel", {0xFFFFFFFF, 6, 40}, 0, {}},
        {"NoMessage", {3, 6}, 0, {}},
    };
    for (const Case& c : cases) {
        players[0]->notified.clear();
        Act(32, c.args, c.trigger);
        if (c.notified.empty()) {
            EXPECT_TRUE(players[0]->notified.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(players[0]->notified.size(), 1u) << c.name;
        const auto& n = players[0]->notified[0];
        EXPECT_EQ((std::vector<int>{n.slot, n.object, n.message, n.value}), c.notified) << c.name;
    }
}

TEST_F(AnimationActions, DefaultNotificationByOperandCount) {
    struct Case {
        std::vector<uint32_t> args;
        AnimNotify expected;
    };
    // One operand is the message alone, with target and value 0; two are target and message; three
    // add the value. No operands, or four, leave the notification as it was.
    const Case cases[] = {
        {{40}, {0, 40, 0}}, {{6, 41}, {6, 41, 0}},        {{kData, 42, kData}, {3, 42, 3}},
        {{}, {-5, -5, -5}}, {{1, 2, 3, 4}, {-5, -5, -5}},
    };
    for (const Case& c : cases) {
        // The -5 marks survive only if the action writes nothing, which is how the last two cases
        // are told from a write of zeros.
        players[0]->GetAnimPlayer().SetNotify(-5, -5, -5);
        Act(36, c.args, 3);
        const AnimNotify& got = players[0]->GetAnimPlayer().endNotify;
        EXPECT_EQ(got.target, c.expected.target) << c.args.size();
        EXPECT_EQ(got.message, c.expected.message) << c.args.size();
        EXPECT_EQ(got.value, c.expected.value) << c.args.size();
    }
}

TEST_F(AnimationActions, StateAndSpeedOfThePlayer) {
    struct Case {
        const char* name;
        int slot;
        std::vector<uint32_t> args;
        float health;
        float speed;
        int state;
    };
    // Slots 39 and 40 take percentages: 50 gives 0.5, and 250 applied to the starting speed of 1
    // gives 2.5. States 4 and -1 are refused and the player keeps playing. For slot 85 the speed
    // depends on both health and the flag operand.
    const Case cases[] = {
        {"State", 33, {2}, 100, 1.0f, kAnimHeld},
        {"StateOutOfRange", 33, {4}, 100, 1.0f, kAnimPlaying},
        {"NegativeState", 33, {0xFFFFFFFF}, 100, 1.0f, kAnimPlaying},
        {"Speed", 39, {50}, 100, 0.5f, kAnimPlaying},
        {"Scale", 40, {250}, 100, 2.5f, kAnimPlaying},
        {"HealthFlagClear", 85, {0}, 100, 6.0f, kAnimPlaying},
        {"HealthFlagSet", 85, {1}, 100, 1.45f, kAnimPlaying},
        {"HealthFlagClearHurt", 85, {0}, 10, 1.5f, kAnimPlaying},
        {"NoOperand", 39, {}, 100, 1.0f, kAnimPlaying},
    };
    for (const Case& c : cases) {
        AnimPlayer& player = Playing(*players[0]);
        players[0]->SetHealth(c.health);
        Act(c.slot, c.args);
        EXPECT_FLOAT_EQ(player.GetSpeed(), c.speed) << c.name;
        EXPECT_EQ(player.GetState(), c.state) << c.name;
    }
}

// Slot 31 plays what the behaviour holds in its play fields, without operands. Slot 123 then
// clears both the activate and the play animation, so both are set beforehand.
TEST_F(AnimationActions, BehaviourAnimationsPlayAndClear) {
    StubBehavior& current = plans[0].list[0];
    current.owner = players[0];
    current.playAnimation = Named("AA_Check");
    current.playSpeed = 0.75f;
    current.playMode = 2;
    Act(31, {});
    ASSERT_EQ(players[0]->played.size(), 1u);
    EXPECT_EQ(players[0]->played[0].assembly, Named("AA_Check"));
    EXPECT_EQ(players[0]->played[0].speed, 0.75f);

    current.activateAnimation = Named("AA_Skate_Std");
    Act(123, {});
    EXPECT_EQ(current.activateAnimation, nullptr);
    EXPECT_EQ(current.playAnimation, nullptr);
}

TEST_F(AnimationActions, ADeclarationsCallTouchesNothing) {
    StubBehavior& current = plans[0].list[0];
    current.playAnimation = Named("AA_Check");
    // All nine slots run with a null first argument and real operands; they must return without
    // playing, notifying or clearing anything.
    for (int slot : {30, 31, 32, 33, 36, 39, 40, 85, 123}) ActAs(nullptr, 0, slot, 1, 2, 3);
    EXPECT_TRUE(players[0]->played.empty());
    EXPECT_TRUE(players[0]->notified.empty());
    EXPECT_EQ(current.playAnimation, Named("AA_Check"));
}

}  // namespace

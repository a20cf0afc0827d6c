/*
 * Takes ObjectPlan through its whole life: words are decoded into instructions, instructions
 * become linked behaviours and interactors, and the running plan is then ticked, switched and
 * cleared. Most tests write a stream, call Adopt, then Instantiate, in that order, and inspect the
 * plan's lists. Refusals are checked by their full text, in two groups: streams that can't be
 * decoded, and well-formed streams whose instructions stand in the wrong place. The last tests
 * cover message lookup through the owner and the growth of the interactor pool.
 */
#include <cstring>

#include "tests/plans/PlanFixture.h"

using namespace plantest;

namespace {

std::vector<uint16_t> Ordinals(GameBehaviorObject* head) {
    std::vector<uint16_t> out;
    // Stops after 32 entries, so a list linked into a ring fails the comparison and does not hang
    // the test.
    for (GameBehaviorObject* b = head; b && out.size() < 32; b = b->next) out.push_back(b->ordinal);
    return out;
}

}  // namespace

TEST_F(PlanTest, MinimalPlanRunsOneInPlaceBehaviourNamedX) {
    ASSERT_TRUE(plan.LoadMinimalPlan());
    EXPECT_EQ(plan.InstructionCount(), 2u);
    ASSERT_EQ(Instantiate(), "");
    ASSERT_NE(plan.currentBehavior, nullptr);
    EXPECT_EQ(plan.currentBehavior, plan.behaviors);
    EXPECT_EQ(plan.behaviors->next, nullptr);
    EXPECT_EQ(plan.behaviors->type, 6);
    EXPECT_STREQ(plan.behaviors->name, "x");
    EXPECT_EQ(plan.behaviors->ordinal, 0);
    EXPECT_EQ(plan.behaviors->collInteractors, nullptr);
    EXPECT_EQ(plan.behaviors->msgInteractors, nullptr);
    // Instantiation sets the countdown that Tick later uses to arm the plan-global collision
    // interactors.
    EXPECT_EQ(plan.countdown, 10);
}

// Every malformed stream gives a text, never a half-decoded plan.
struct Malformed {
    const char* name;
    std::vector<uint32_t> words;
    const char* text;
};

class MalformedStream : public PlanTest, public ::testing::WithParamInterface<Malformed> {};

// The instructions and the slot count are checked as well as the text, since a throw halfway
// through must not leave the first instructions behind.
TEST_P(MalformedStream, ThrowsItsText) {
    writers::PlanWords w;
    // Replaces the writer's words outright, because its own methods would not produce such broken
    // streams.
    w.words = GetParam().words;
    EXPECT_EQ(Adopt(w), GetParam().text);
    EXPECT_FALSE(plan.HasInstructions());
    EXPECT_EQ(plan.pointerSlotCount, 0);
}

constexpr uint32_t I = 0xABCDEFFF, S = 0xABCDEFFE, E = 0xFFFF0000;

// Several cases sit just past a limit or claim too much. StringOf32 has 32 letters where 31 are
// allowed. OperandsBeyondStream announces 32,767 operands with one word left. NegativeLocals has
// the count 0x8001, which is one operand once bit 15 is masked off, but negative as a signed
// 16-bit number.
INSTANTIATE_TEST_SUITE_P(
    Plans, MalformedStream,
    ::testing::Values(
        Malformed{
            "LiteralAtTopLevel", {5, I, E}, "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
        Malformed{"ZeroWords", {0, 0, 0}, "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
        Malformed{"EndsBeforeEndPlan",
                  {I, kDeclare, 2, 6, S, 'x', 0},
                  "ERROR: Binary plan ends inside an instruction\n"},
        Malformed{"EndsInCount", {I, kDeclare}, "ERROR: Binary plan ends inside an instruction\n"},
        Malformed{"OperandsBeyondStream",
                  {I, kDeclare, 0x7FFF, 6},
                  "ERROR: Binary plan ends inside an instruction\n"},
        Malformed{"UnterminatedString",
                  {I, kDeclare, 2, 6, S, 'x', 'y'},
                  "ERROR: Binary plan ends inside an instruction\n"},
        Malformed{"StringOf32",
                  {I,   kDeclare, 2,   6,   S,   'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                   'a', 'a',      'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                   'a', 'a',      'a', 'a', 'a', 'a', 'a', 'a', 'a', 0,   I,   E},
                  "ERROR: String longer than 31 characters in binary plan\n"},
        Malformed{"PronounPastTable",
                  {I, kDeclare, 3, 6, S, 'x', 0, 0xFEDC0039, I, E},
                  "ERROR: Unknown pronoun in binary plan\n"},
        Malformed{"BehaviourId25",
                  {I, kDeclare, 2, 25, S, 'x', 0, I, E},
                  "ERROR: Behavior declaration without a valid id and name\n"},
        Malformed{"BehaviourWithoutName",
                  {I, kDeclare, 2, 6, 7, I, E},
                  "ERROR: Behavior declaration without a valid id and name\n"},
        Malformed{"NegativeLocals",
                  {I, kLocals, 0x8001, S, 'r', 0, I, E},
                  "ERROR: Negative number of local reals\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    writers::PlanWords w;
    // Each block announces one operand and the next block is that operand, so the depth grows with
    // every statement. The stream is never closed, so the depth limit has to act before the words
    // run out.
    for (int i = 0; i < 100000; ++i) w.Statement(kBlock, 1);
    EXPECT_EQ(Adopt(w), "ERROR: Binary plan nested too deeply\n");
}

TEST_F(PlanTest, CountWordKeepsBit15AndMasksItForOperands) {
    // 0x8003 without bit 15 is 3, so both streams carry three operands, while the stored count
    // still differs.
    for (uint32_t count : {0x0003u, 0x8003u}) {
        writers::PlanWords w;
        Behavior(w, "a", 1);
        w.Statement(kDoAction, count).Value(1).Value(2).Value(3);
        w.End();
        ASSERT_EQ(Adopt(w), "");
        // Operands 0 and 1 of the declaration are its kind and name, so the first nested statement
        // is operand 2.
        const PlanInstruction* action = plan::OperandInstruction(*plan.Instructions()[0], 2);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->count, count);
        EXPECT_EQ(action->operands.size(), 3u);
    }
}

TEST_F(PlanTest, PointerSlotsCountedPerSetFunctionOperand) {
    struct Case {
        uint32_t function;
        int operands;
        int slots;
    };
    // The operand count includes the function number. Function 0 takes a slot for each operand, so
    // two operands give two slots and one gives one; function 1 takes a single slot even with
    // three operands.
    for (const Case& c : {Case{0, 2, 2}, Case{1, 3, 1}, Case{0, 1, 1}}) {
        writers::PlanWords w;
        Behavior(w, "a", 1);
        w.Statement(kSetParam, static_cast<uint32_t>(c.operands)).Value(c.function);
        // Starts at 1 because the function number is already written as the first operand.
        for (int i = 1; i < c.operands; ++i) w.Value(9);
        w.End();
        ASSERT_EQ(Adopt(w), "");
        EXPECT_EQ(plan.pointerSlotCount, c.slots) << c.function << "/" << c.operands;
        EXPECT_EQ(plan.pointerSlots.size(), static_cast<std::size_t>(c.slots));
    }
}

TEST_F(PlanTest, ChangeOfPlanNamesResolveThroughTheOwner) {
    // Must come before Adopt, which is where a plan's name is replaced by its index in this list.
    owner.SetPlanNames({"Human", "Defense"});
    writers::PlanWords w;
    Behavior(w, "a", 2);
    w.Statement(kChangeOfPlan, 2).String("Defense").Value(1);
    w.Statement(kChangeOfPlan, 2).String("Offense").Value(1);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    const PlanInstruction& decl = *plan.Instructions()[0];
    EXPECT_EQ(plan::OperandInstruction(decl, 2)->operands[0].value, 1);
    // An unknown name becomes -1 and is reported, but the stream is still adopted and the operand
    // after the name is untouched.
    EXPECT_EQ(plan::OperandInstruction(decl, 3)->operands[0].value, -1);
    EXPECT_EQ(plan::OperandInstruction(decl, 3)->operands[1].value, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Could not find plan named Offense!"});
}

TEST_F(PlanTest, InstantiationRefusesWhatCannotStandWhereItIs) {
    struct Case {
        const char* name;
        void (*build)(writers::PlanWords&);
        const char* text;
    };
    const Case cases[] = {
        {"TopLevelDebug", [](writers::PlanWords& w) { w.Statement(kDebug, 0); },
         "Invalid Instruction in Plan Instantiation\n\n"},
        {"TopLevelChangeTo", [](writers::PlanWords& w) { w.Statement(kChangeTo, 1).Value(0); },
         "Expected a Behavior Declaration\n"},
        {"ActionInGlobals",
         [](writers::PlanWords& w) { w.Statement(kGlobal, 1).Statement(kDoAction, 1).Value(0); },
         "Invalid Instruction object in global interactor setup\n"},
        {"BlockInCollSetup",
         [](writers::PlanWords& w) {
             w.Statement(kGlobal, 1).Statement(kColl, 3).Value(1).Value(2).Statement(kBlock, 0);
         },
         "Invalid Instruction object in CollInteractor setup\n"},
        {"DataBlockInMsgSetup",
         [](writers::PlanWords& w) {
             w.Statement(kGlobal, 1).Statement(kMsg, 2).Value(3).Statement(kDataBlock, 0);
         },
         "Invalid Instruction object in MsgInteractor setup\n"},
        {"ShortCollDeclaration",
         [](writers::PlanWords& w) { w.Statement(kGlobal, 1).Statement(kColl, 1).Value(1); },
         "Invalid Instruction object in CollInteractor setup\n"},
        {"NoBehaviour", [](writers::PlanWords&) {}, "ERROR: Plan declares no behavior\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writers::PlanWords w;
        c.build(w);
        // A valid behaviour follows the faulty instruction, so the refusal can't come from a plan
        // without behaviours; only the case about that leaves it out.
        if (std::strcmp(c.name, "NoBehaviour") != 0) Behavior(w, "a", 0);
        w.End();
        // Decoding must succeed, which proves that the refusal comes from instantiation and not
        // from the decoder.
        ASSERT_EQ(Adopt(w), "");
        EXPECT_EQ(Instantiate(), c.text);
        plan.Clear();
    }
    // Everything a failed instantiation took went back to the pools.
    EXPECT_EQ(FindCollInteractorPool()->Size(), 101u);
    EXPECT_EQ(FindMsgInteractorPool()->Size(), 351u);
}

TEST_F(PlanTest, FailedInstantiationFallsBackToTheMinimalPlan) {
    writers::PlanWords w;
    Behavior(w, "a", 0);
    // The fault comes after a good declaration, so behaviour "a" may already have been built; the
    // fallback must leave "x" as the only behaviour.
    w.Statement(kDebug, 0).End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_TRUE(InstantiateOrFallBack(plan));
    ASSERT_NE(plan.currentBehavior, nullptr);
    EXPECT_STREQ(plan.currentBehavior->name, "x");
    EXPECT_EQ(plan.behaviors->next, nullptr);
    // The first message is the error that caused the fallback, and one more follows it.
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0], "Invalid Instruction in Plan Instantiation\n\n");
}

// A behaviour's interactors are numbered from the count of plan-global ones read so far. A comes
// before the global block and gets 0; the block takes 0 and 1; B and C come after it and both get
// 2, as behaviours don't add to each other's numbers.
TEST_F(PlanTest, CollisionInteractorsNumberedAfterThePlanGlobalOnes) {
    writers::PlanWords w;
    Behavior(w, "A", 1);
    CollDecl(w);
    w.Statement(kGlobal, 2);
    CollDecl(w);
    CollDecl(w);
    Behavior(w, "B", 1);
    CollDecl(w);
    Behavior(w, "C", 1);
    CollDecl(w);
    w.Statement(kLocals, 3).String("p").String("q").String("r");
    w.Statement(kLocals, 1).String("s");
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    EXPECT_EQ(Ordinals(plan.behaviors), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(plan.behaviors->collInteractors->index, 0);
    EXPECT_EQ(plan.behaviors->next->collInteractors->index, 2);
    EXPECT_EQ(plan.behaviors->next->next->collInteractors->index, 2);
    EXPECT_EQ(plan.planCollCount, 2);
    EXPECT_EQ(plan.planCollInteractors->index, 0);
    EXPECT_EQ(plan.planCollInteractors->next->index, 1);
    // One value, not four: the second declaration of locals, with one name, replaces the first
    // with three.
    EXPECT_EQ(plan.localReals, std::vector<float>{0.0f});
    // Past the plan-global ones, the current behaviour's list.
    EXPECT_EQ(plan.GetCollInteractor(2), plan.behaviors->collInteractors);
    EXPECT_EQ(plan.GetCollInteractor(3), nullptr);
}

// The countdown starts at 10, so ten ticks pass without effect and the eleventh arms. Message
// interactors are left alone.
TEST_F(PlanTest, PlanCountdownArmsEveryPlanGlobalCollisionInteractorOnTick11) {
    writers::PlanWords w;
    Behavior(w, "A", 1);
    CollDecl(w);
    w.Statement(kGlobal, 3);
    CollDecl(w);
    CollDecl(w);
    MsgDecl(w, 4);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    // Set to -1 to show that arming overrides this state as well and doesn't only act on
    // interactors at 0.
    plan.planCollInteractors->next->SetArmed(-1);
    for (int tick = 1; tick <= 10; ++tick) {
        plan.Tick();
        EXPECT_EQ(plan.planCollInteractors->GetArmed(), 0) << tick;
        EXPECT_EQ(plan.planCollInteractors->next->GetArmed(), -1) << tick;
    }
    plan.Tick();
    EXPECT_EQ(plan.planCollInteractors->GetArmed(), 1);
    EXPECT_EQ(plan.planCollInteractors->next->GetArmed(), 1);
    EXPECT_EQ(plan.planMsgInteractors->GetArmed(), 0);
}

class Switching : public PlanTest {
protected:
    // Behaviours with (true) or without interactors, in order.
    void Build(std::initializer_list<bool> withInteractors) {
        writers::PlanWords w;
        int n = 0;
        for (bool with : withInteractors) {
            const std::string name(1, static_cast<char>('a' + n++));
            Behavior(w, name.c_str(), with ? 1 : 0);
            if (with) CollDecl(w);
        }
        w.End();
        ASSERT_EQ(Adopt(w), "");
        ASSERT_EQ(Instantiate(), "");
    }
    // Reads the ordinal of the behaviour reached, which can differ from currentBehaviorIndex, the
    // number asked for.
    int Current() const { return plan.currentBehavior ? plan.currentBehavior->ordinal : -1; }
};

// Counting 4 steps through three behaviours goes 0, 1, 2, 0, 1 and ends at 1, while the stored
// index remains 4.
TEST_F(Switching, IndexPastTheEndWraps) {
    Build({true, true, true});
    plan.SwitchBehavior(4);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(plan.currentBehaviorIndex, 4);
}

// The switch asks for 1, which has no interactors, and ends at 2. The stored index is still 1, and
// GetBehavior returns the empty behaviour itself because it never falls through.
TEST_F(Switching, BehaviourWithoutInteractorsFallsThrough) {
    Build({true, false, true});
    plan.SwitchBehavior(1);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(plan.currentBehaviorIndex, 1);
    EXPECT_EQ(plan.GetBehavior(1)->ordinal, 1);
    // Both were activated: message 76 posted twice.
    EXPECT_EQ(owner.posted.size(), 2u);
}

// Leaving a behaviour normally records it as the previous one: after going to 2 and back to 0, the
// previous index is 2. With keep set, leaving 2 records nothing, so the index stays at 0 and going
// back once more ends at 0 again.
TEST_F(Switching, PreviousBehaviourAndTheKeepFlag) {
    Build({true, true, true});
    plan.SwitchBehavior(2);
    plan.SwitchBehavior(static_cast<int>(kPreviousBehavior));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(plan.previousBehaviorIndex, 2);

    plan.SwitchBehavior(2);
    plan.currentBehavior->keep = 1;
    plan.SwitchBehavior(static_cast<int>(kPreviousBehavior));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(plan.previousBehaviorIndex, 0);
    plan.SwitchBehavior(static_cast<int>(kPreviousBehavior));
    EXPECT_EQ(Current(), 0);
}

// Out-of-range numbers stop at the nearest end, -3 at the first and 7 at the last, where
// SwitchBehavior would wrap round.
TEST_F(Switching, GetBehaviorStopsAtTheEnd) {
    Build({true, true});
    EXPECT_EQ(plan.GetBehavior(-3)->ordinal, 0);
    EXPECT_EQ(plan.GetBehavior(7)->ordinal, 1);
}

TEST_F(Switching, LeavingABehaviourDisarmsItsInteractors) {
    Build({true, true});
    plan.behaviors->collInteractors->SetArmed(1);
    plan.SwitchBehavior(1);
    EXPECT_EQ(plan.behaviors->collInteractors->GetArmed(), 0);
}

// Clear undoes instantiation and not decoding, so the plan can be instantiated again without
// another Adopt.
TEST_F(PlanTest, ClearKeepsTheDecodedPlanAndReleasesTheAgenda) {
    ASSERT_TRUE(plan.LoadMinimalPlan());
    AgendaItem* item = FindAgendaPool(11)->Acquire();
    item->Init(&owner, nullptr);
    // Hung on the owner, not on the plan: Clear has to reach it through the plan's owner pointer.
    owner.SetAgendaHead(item);
    plan.Clear();
    EXPECT_TRUE(plan.HasInstructions());
    EXPECT_EQ(owner.GetAgendaHead(), nullptr);
    EXPECT_EQ(Instantiate(), "");
}

TEST_F(PlanTest, InteractorSetupReadsTargetAndTheLastEnable) {
    writers::PlanWords w;
    Behavior(w, "a", 0);
    // Seven operands: two bubbles and the five statements that follow. The debug statement and the
    // bare action are accepted in this place, the change-to gives the target, and of the two
    // enables the later one supplies the body.
    w.Statement(kGlobal, 1).Statement(kColl, 7).Value(0xFEDC0003).Value(2);
    w.Statement(kDebug, 0);
    w.Statement(kChangeTo, 1).Value(1);
    w.Statement(kDoAction, 1).Value(5);
    w.Statement(kEnable, 1).Statement(kDoAction, 1).Value(1);
    w.Statement(kEnable, 1).Statement(kDoAction, 1).Value(2);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    CollInteractor* c = plan.planCollInteractors;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target, 1u);
    ASSERT_NE(c->body, nullptr);
    EXPECT_EQ(plan::OperandInstruction(*c->body, 0)->operands[0].value, 2);
    // Pronoun 3 is decoded for the owner: its second opponent.
    EXPECT_EQ(c->GetBubbleA(), 3);
    EXPECT_EQ(c->GetBubbleB(), 2);
}

// The handler is looked for in the current behaviour first and then among the plan-global ones, so
// 7 has a different handler after the switch. Message 8 is declared with the network type and
// isn't found by this lookup.
TEST_F(PlanTest, BehaviourMessageInteractorWinsOverThePlanGlobalOne) {
    writers::PlanWords w;
    Behavior(w, "a", 2);
    MsgDecl(w, 7);
    MsgDecl(w, 8, kNetMsg);
    Behavior(w, "b", 1);
    // Behaviour "b" needs an interactor of its own, or the switch to it would fall through; a
    // collision one leaves it without a message handler.
    CollDecl(w);
    w.Statement(kGlobal, 1);
    MsgDecl(w, 7);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    plan.SwitchBehavior(0);
    EXPECT_EQ(owner.GetMessageHandler(7), plan.behaviors->msgInteractors);
    EXPECT_EQ(owner.GetMessageHandler(8), nullptr);
    plan.SwitchBehavior(1);
    EXPECT_EQ(owner.GetMessageHandler(7), plan.planMsgInteractors);
    // The declaration names no sender, and the value is 2, the id the fixture gives its owner.
    EXPECT_EQ(plan.planMsgInteractors->GetSender(), 2);
}

TEST_F(PlanTest, InteractorPoolGrowsWhenItRunsDry) {
    CollInteractorPool* pool = FindCollInteractorPool();
    ASSERT_EQ(pool->Size(), 101u);
    std::vector<CollInteractor*> taken;
    // Takes all 101 made in advance, so the next request has to make the pool grow; its size then
    // rises by two, to 103.
    for (int i = 0; i < 101; ++i) taken.push_back(pool->Acquire());
    CollInteractor* extra = pool->Acquire();
    EXPECT_NE(extra, nullptr);
    EXPECT_EQ(pool->Size(), 103u);
    extra->Release();
    // All go back before TearDown destroys the pool.
    for (CollInteractor* c : taken) c->Release();
}

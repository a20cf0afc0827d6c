// The interpreter, the function tables, the pronouns and the set functions.
#include <cmath>

#include "behaviours/base/PlanError.h"
#include "plans/Interpreter.h"
#include "plans/PlanTables.h"
#include "tests/plans/PlanFixture.h"
#include "tests/support/ParamName.h"

using namespace plantest;

namespace {

PlanOperand Val(int32_t v) {
    PlanOperand o;
    o.value = v;
    return o;
}

// Builds a statement operand that owns its instruction. The count is read before ops is moved into
// the node, because a moved-from vector no longer gives the operand total.
PlanOperand Node(uint32_t id, std::vector<PlanOperand> ops) {
    PlanOperand o;
    o.kind = PlanOperand::Statement;
    o.node = std::make_unique<PlanInstruction>();
    o.node->id = id;
    o.node->count = static_cast<uint16_t>(ops.size());
    o.node->operands = std::move(ops);
    return o;
}

// Operands own their nodes through unique_ptr and cannot be copied, which rules out a braced
// vector list. Each argument is moved in, in the order written, so a named operand passed here is
// moved from as well.
template <class... T>
std::vector<PlanOperand> Ops(T&&... o) {
    std::vector<PlanOperand> v;
    (v.push_back(std::move(o)), ...);
    return v;
}

constexpr uint32_t kDecide = 0x170000;
constexpr uint32_t kLocalAction = 0x180002;
constexpr uint32_t kNetAction = 0x180003;
constexpr int kTestAction = 0;
constexpr int kTestDecision = 0;

// The table entries get only a PlanCall, so the test functions share their input and results with
// the tests through these globals.
std::vector<int> g_ran;
std::vector<int16_t> g_choices;
int g_decided = 0;

// Operand 0 is the action number, so the argument to record is operand 1, as Act lays it out.
void Record(PlanCall& call) {
    g_ran.push_back(call.Int(1));
}
// With an empty queue Choose is not called, which lets a test see what the interpreter does when a
// decision picks nothing.
void Decide(PlanCall& call) {
    ++g_decided;
    if (!g_choices.empty()) {
        call.Choose(g_choices.front());
        g_choices.erase(g_choices.begin());
    }
}

// Action 0 records its argument; decision 0 writes the queued choices.
class InterpreterTest : public PlanTest {
protected:
    // The tables outlive a single test, so the entries of slot 0 are saved before the test
    // functions replace them, and TearDown puts them back. Without that, later tests would still
    // reach Record and Decide.
    void SetUp() override {
        PlanTest::SetUp();
        RegisterPlanValueFunctions();
        m_action = PlanActionTable[kTestAction];
        m_decision = PlanDecisionTable[kTestDecision];
        PlanActionTable[kTestAction] = &Record;
        PlanDecisionTable[kTestDecision] = &Decide;
        g_ran.clear();
        g_choices.clear();
        g_decided = 0;
        interactor.owner = &owner;
    }
    void TearDown() override {
        PlanActionTable[kTestAction] = m_action;
        PlanDecisionTable[kTestDecision] = m_decision;
        PlanTest::TearDown();
    }
    static PlanOperand Act(int arg, uint32_t type = kDoAction) {
        return Node(type, Ops(Val(kTestAction), Val(arg)));
    }
    // A path of -1 starts a new recording, while 0x3262 is replayed. The same body can be run
    // again, and pathCode afterwards holds the recorded choices.
    void Run(std::vector<PlanOperand>& body, int16_t path = -1) {
        pathCode = path;
        RunInteractorInstructions(&interactor, body.data(), body.size(), 0, &pathCode);
    }

    MsgInteractor interactor;
    int16_t pathCode = -1;

private:
    PlanFn m_action = nullptr;
    PlanFn m_decision = nullptr;
};

// RecordChoice is fed its own result, starting from -1 for no choices yet: 2 gives 0x9002, then 3
// gives 0xA182, then 1 gives 0xB262. The whole word is compared at each step because a new choice
// also changes bits that were set before.
TEST(PathCode, RecordsThreeChoicesAndReplaysThemInOrder) {
    int16_t code = -1;
    const uint16_t expected[] = {0x9002, 0xA182, 0xB262};
    const int16_t choices[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        code = RecordChoice(code, choices[i]);
        EXPECT_EQ(static_cast<uint16_t>(code), expected[i]);
    }
    // This is 0xB262 with the top bit clear, so it is not negative. ReplayChoice has to update its
    // argument, since the same variable must yield 2, then 3, then 1.
    int16_t replay = 0x3262;
    for (int16_t c : choices) EXPECT_EQ(ReplayChoice(replay), c);
}

struct DecideCase {
    const char* name;
    std::vector<int16_t> choices;
    std::vector<int> ran;
};

class DecideTest : public InterpreterTest, public ::testing::WithParamInterface<DecideCase> {};

// Operand 0 of the statement is the decision number and the blocks follow, so choice 0 means the
// block with 10 and 11, and choice 1 the block with 20. Choices 2 and -1 match no block and run
// nothing, while a decision that makes no choice ends in the first block.
TEST_P(DecideTest, RunsTheChosenBlockOnly) {
    g_choices = GetParam().choices;
    std::vector<PlanOperand> body = Ops(Node(
        kDecide, Ops(Val(kTestDecision), Node(kBlock, Ops(Act(10), Act(11))), Node(kBlock, Ops(Act(20))))));
    Run(body);
    EXPECT_EQ(g_ran, GetParam().ran);
}

INSTANTIATE_TEST_SUITE_P(Choices, DecideTest,
                         ::testing::Values(DecideCase{"SecondBlock", {1}, {20}},
                                           DecideCase{"PastTheLastBlock", {2}, {}},
                                           DecideCase{"Negative", {-1}, {}},
                                           DecideCase{"ChoiceLeftAlone", {}, {10, 11}}),
                         testsupport::NameFrom<&DecideCase::name>());

TEST_F(InterpreterTest, ReplayTakesChoicesFromThePathCodeWithoutDeciding) {
    // Operands cannot be copied, so each statement is built anew. A choice selects the action
    // carrying the same number, which makes g_ran read as the list of choices.
    auto decide = [] { return Node(kDecide, Ops(Val(kTestDecision), Act(0), Act(1), Act(2), Act(3))); };
    std::vector<PlanOperand> body = Ops(decide(), decide(), decide());
    g_choices = {2, 3, 1};
    Run(body);
    EXPECT_EQ(static_cast<uint16_t>(pathCode), 0xB262);
    EXPECT_EQ(g_ran, (std::vector<int>{2, 3, 1}));
    g_ran.clear();
    // The queue is empty by now, so the order 2, 3, 1 can only come from the path code. The
    // decision count staying at 3 shows that Decide was not called again.
    Run(body, 0x3262);
    EXPECT_EQ(g_ran, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(g_decided, 3);
}

// Action 3 comes last to prove that skipping the net action does not end the run.
TEST_F(InterpreterTest, LocalActionsRunAndNetActionsDoNotForALocalOwner) {
    std::vector<PlanOperand> body = Ops(Act(1, kLocalAction), Act(2, kNetAction), Act(3));
    Run(body);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 3}));
}

TEST_F(InterpreterTest, InstructionsThatCannotRunInABodyThrow) {
    for (uint32_t type : {uint32_t{kDebug}, uint32_t{kColl}, uint32_t{kEnable}, uint32_t{kDataBlock}}) {
        std::vector<PlanOperand> body = Ops(Act(1), Node(type, {}), Act(2));
        // The error comes when the run reaches the bad statement, not before it starts: action 1
        // has already run and action 2 must not follow.
        g_ran.clear();
        try {
            Run(body);
            ADD_FAILURE() << std::hex << type;
        } catch (const PlanError& e) {
            EXPECT_STREQ(e.what(), "Invalid Instruction object in Interactor Process\n");
        }
        EXPECT_EQ(g_ran, std::vector<int>{1});
    }
}

// A number with no function behind it is skipped without an error. The decision in empty slot 139
// counts as making no choice, so its first operand runs and records 5. The closing action records
// 1 and shows that the run got past all the others.
TEST_F(InterpreterTest, NumbersOutsideTheTablesAndEmptySlotsAreNotCalled) {
    std::vector<PlanOperand> body = Ops(Node(kDoAction, Ops(Val(500))), Node(kDoAction, Ops(Val(-1))),
                                        Node(kDoAction, Ops(Val(2))), Node(kDecide, Ops(Val(139), Act(5))),
                                        Node(kSetParam, Ops(Val(7))), Node(0x70003, Ops(Val(99))), Act(1));
    Run(body);
    EXPECT_EQ(g_ran, (std::vector<int>{5, 1}));
}

// The plan number is kept in 16 bits, so 0x12345 is stored as 0x2345.
TEST_F(InterpreterTest, BodyTargetAndPlanChangeAreKept) {
    std::vector<PlanOperand> body =
        Ops(Node(kChangeTo, Ops(Val(3))), Node(kChangeOfPlan, Ops(Val(0x12345), Val(7))));
    Run(body);
    EXPECT_EQ(interactor.target, 3u);
    EXPECT_EQ(interactor.planToChange, 0x2345);
    EXPECT_EQ(interactor.behaviorInPlan, 7);
}

TEST_F(InterpreterTest, TablesHoldNullExactlyInTheEmptySlots) {
    for (int n = 0; n < kPlanActionCount; ++n) {
        // Both directions are checked: a function missing elsewhere fails, and so does one added
        // to a slot listed here. Filling or emptying a slot means updating this list.
        const bool empty = n == 2 || n == 14 || n == 15 || n == 44 || n == 121;
        EXPECT_EQ(PlanActionTable[n] == nullptr, empty) << "action " << n;
    }
    for (int n = 0; n < kPlanDecisionCount; ++n)
        EXPECT_EQ(PlanDecisionTable[n] == nullptr, n == 139) << "decision " << n;
    EXPECT_TRUE(PlanSetTable[0] && PlanSetTable[1]);
    for (int n = 0; n < kPronounCount; ++n) EXPECT_TRUE(PlanValueTable[n]) << n;
    for (int n = 0; n < kPronounCount; ++n) {
        const bool filled =
            (n >= 15 && n <= 19) || n == 21 || n == 22 || (n >= 24 && n <= 31) || (n >= 37 && n <= 39);
        EXPECT_EQ(GlobalValueTable[n] != nullptr, filled) << "pronoun " << n;
    }
    int16_t path = -1;
    // These actions are called with null pointers and must return without touching the path code,
    // which therefore stays at -1.
    for (int n : {8, 69, 88, 120, 131, 132}) {
        PlanOperand in = Node(kDoAction, Ops(Val(n)));
        PlanCall call(nullptr, *in.node, &path, nullptr, 0);
        PlanActionTable[n](call);
    }
    EXPECT_EQ(path, -1);
}

struct PronounCase {
    const char* name;
    int pronoun;
    int owner;
    int32_t value;
};

class PronounTest : public InterpreterTest, public ::testing::WithParamInterface<PronounCase> {};

// The result depends on the owner as well as the pronoun: pronoun 1 gives 0 for owner 4 but 1 for
// owner 5.
TEST_P(PronounTest, DecodesRelativeToTheOwner) {
    PlanOwner other(GetParam().owner);
    plan.owner = &other;
    // The upper half marks the word as a pronoun and the lower half carries its number. Pronoun 18
    // is expected back as the whole word, 0xFEDC0012, so it is not decoded at this stage.
    const uint32_t word = 0xFEDC0000u | static_cast<uint32_t>(GetParam().pronoun);
    EXPECT_EQ(static_cast<int32_t>(PlanValueTable[GetParam().pronoun](plan, word)), GetParam().value);
    // The local owner dies with this function, so the plan must stop pointing at it before
    // TearDown runs.
    plan.owner = &owner;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, PronounTest,
    ::testing::Values(PronounCase{"Pronoun1_Owner4", 1, 4, 0}, PronounCase{"Pronoun1_Owner5", 1, 5, 1},
                      PronounCase{"Pronoun1_Owner2", 1, 2, 0}, PronounCase{"Pronoun4_Owner3", 4, 3, 8},
                      PronounCase{"Pronoun7_Owner3", 7, 3, 7}, PronounCase{"Pronoun10_Owner2", 10, 2, 6},
                      PronounCase{"Pronoun33_Owner2", 33, 2, 5}, PronounCase{"Pronoun3_Owner0", 3, 0, 3},
                      PronounCase{"Pronoun5_Owner1", 5, 1, 25}, PronounCase{"Pronoun14_Owner1", 14, 1, 9},
                      PronounCase{"Pronoun23_Owner2", 23, 2, 43}, PronounCase{"Pronoun51_Owner1", 51, 1, 9},
                      PronounCase{"Pronoun56_Owner2", 56, 2, 17}, PronounCase{"Pronoun45_Owner0", 45, 0, 22},
                      PronounCase{"Pronoun18_Tagged", 18, 0, static_cast<int32_t>(0xFEDC0012)}),
    testsupport::NameFrom<&PronounCase::name>());

// Operand 0 is the action number, so the reals start at index 1. A word with 0xEDCB in its upper
// half indexes localReals: 1 reads 2.5, while 3 is past the two entries and gives 666.666. Other
// words are converted as signed integers, so -4 becomes -4.0.
TEST_F(InterpreterTest, OperandRealsReadLocalsAndLiterals) {
    plan.localReals = {1.5f, 2.5f};
    PlanOperand in = Node(kDoAction, Ops(Val(71), Val(static_cast<int32_t>(0xEDCB0003)), Val(25),
                                         Val(static_cast<int32_t>(0xEDCB0001)), Val(-4)));
    EXPECT_FLOAT_EQ(GetPlanOperandReal(&interactor, in.node.get(), 1), 666.666f);
    EXPECT_FLOAT_EQ(GetPlanOperandReal(&interactor, in.node.get(), 2), 25.0f);
    EXPECT_FLOAT_EQ(GetPlanOperandReal(&interactor, in.node.get(), 3), 2.5f);
    EXPECT_FLOAT_EQ(GetPlanOperandReal(&interactor, in.node.get(), 4), -4.0f);
}

// Function 0 stores the interactor it is given in a slot, and function 1 arms the one found there.
// The word 0xDCBA0001 names slot 1. While that slot is empty, arming does nothing and does not
// fall back on the interactor passed in.
TEST_F(InterpreterTest, SetFunctionsStoreAndArmThroughPointerSlots) {
    plan.pointerSlots.assign(2, nullptr);
    plan.pointerSlotCount = 2;
    MsgInteractor kept;
    PlanOperand armSlot1 = Node(kSetParam, Ops(Val(1), Val(static_cast<int32_t>(0xDCBA0001)), Val(1)));
    PlanSetTable[1](&owner, armSlot1.node.get(), nullptr, &interactor);  // slot still empty
    EXPECT_EQ(interactor.armed, 0);
    PlanOperand store = Node(kSetParam, Ops(Val(0), Val(static_cast<int32_t>(0xDCBA0001))));
    PlanSetTable[0](&owner, store.node.get(), nullptr, &kept);
    EXPECT_EQ(plan.pointerSlots[1], &kept);
    PlanSetTable[1](&owner, armSlot1.node.get(), nullptr, &interactor);
    EXPECT_EQ(kept.armed, 1);
    // Without a slot word, operand 1 is itself the armed value and goes to the interactor passed
    // in, hence -1.
    PlanOperand armSelf = Node(kSetParam, Ops(Val(1), Val(-1)));
    PlanSetTable[1](&owner, armSelf.node.get(), nullptr, &interactor);
    EXPECT_EQ(interactor.armed, -1);
    PlanOperand outside = Node(kSetParam, Ops(Val(0), Val(9)));
    PlanSetTable[0](&owner, outside.node.get(), nullptr, &kept);  // no slot 9: nothing
}

TEST_F(InterpreterTest, CollisionFiringSwitchesBehaviourEveryTimeAndRestartsTheCountdown) {
    writers::PlanWords w;
    for (const char* name : {"a", "b", "c", "d"}) Behavior(w, name, 0);
    // The second argument of Statement is its operand count, and the operands follow in the
    // stream, so a count must change together with what is nested under it. Target 3 is behaviour
    // "d", as indices start at 0.
    w.Statement(kGlobal, 1).Statement(kColl, 3).Value(1).Value(2);
    w.Statement(kEnable, 1).Statement(kChangeTo, 1).Value(3);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    CollInteractor* c = plan.planCollInteractors;
    ASSERT_NE(c, nullptr);
    for (int firing = 0; firing < 2; ++firing) {
        // Each round starts from behaviour 0 with the countdown at 0, set after the switch, so
        // index 3 and countdown 12 can only come from the firing.
        plan.SwitchBehavior(0);
        c->SetArmed(1);
        plan.countdown = 0;
        c->Trigger(0, -1, 0);
        EXPECT_EQ(c->GetArmed(), 0);
        EXPECT_EQ(plan.currentBehaviorIndex, 3);
        EXPECT_EQ(plan.countdown, 12);
    }
    // A remote owner's local collision does nothing but disarm.
    plan.SwitchBehavior(0);
    c->SetArmed(1);
    owner.SetControlState(3);
    c->Trigger(0, -1, 0);
    EXPECT_EQ(c->GetArmed(), 0);
    EXPECT_EQ(plan.currentBehaviorIndex, 0);
    owner.SetControlState(1);
}

// An action receives only its PlanCall, so the plan to clear is handed over here.
ObjectPlan* g_clearing = nullptr;
void ClearPlan(PlanCall&) {
    g_clearing->Clear();
}

// The body records 1, clears the plan through action 1, then would record 2. Clearing gives back
// the interactor whose body is running, so the run has to notice this and stop before the last
// action.
TEST_F(InterpreterTest, ARunStopsWhenANestedFiringGaveItsInteractorBack) {
    writers::PlanWords w;
    Behavior(w, "a", 0);
    w.Statement(kGlobal, 1).Statement(kMsg, 2).Value(9);
    w.Statement(kEnable, 3)
        .Statement(kDoAction, 2)
        .Value(kTestAction)
        .Value(1)
        .Statement(kDoAction, 1)
        .Value(1)
        .Statement(kDoAction, 2)
        .Value(kTestAction)
        .Value(2);
    w.End();
    ASSERT_EQ(Adopt(w), "");
    ASSERT_EQ(Instantiate(), "");
    MsgInteractor* m = plan.planMsgInteractors;
    ASSERT_NE(m, nullptr);
    // TearDown restores only slot 0, so this test puts slot 1 back itself, before the checks.
    PlanFn saved = PlanActionTable[1];
    PlanActionTable[1] = &ClearPlan;
    g_clearing = &plan;
    uint16_t path = 0xFFFF;
    // The interactor is given back during this call, so m must not be used afterwards; the checks
    // look at the plan instead.
    m->Deliver(0, path, 2);
    PlanActionTable[1] = saved;
    EXPECT_EQ(g_ran, std::vector<int>{1});
    EXPECT_EQ(plan.planMsgInteractors, nullptr);
}

}  // namespace

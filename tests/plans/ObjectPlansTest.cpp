/*
 * Compiles plans from words built in the test and checks which plan and behaviour an object then
 * runs, and which messages are shown when a name or plan cannot be used. TwoBehaviours writes a
 * small valid plan, Compile hands names and words to the owner in the order it needs, and the
 * tests select or switch plans and read the runtime back. Names and words are matched by position.
 * The flag g_FixedPlans is global and picks between two variants of a plan, so the fixture saves
 * and restores it.
 */
#include <csignal>

#include "base/StopState.h"
#include "scene/Sceneman.h"
#include "tests/plans/PlanFixture.h"

using namespace plantest;

namespace {

using Ended = testsupport::ProcessEnded;

// Two behaviours with interactors, named as given.
PlanWords TwoBehaviours(const char* first, const char* second) {
    // The number given to Statement counts its operands, and a nested statement is one operand. A
    // declaration therefore has three: the place, the name and the kColl statement written right
    // after it. The behaviours get indexes 0 and 1 in the order of the names.
    writers::PlanWords w;
    for (const char* name : {first, second}) {
        w.Statement(kDeclare, 3).Value(kInPlace).String(name);
        w.Statement(kColl, 2).Value(1).Value(2);
    }
    w.End();
    return Widen(w);
}

class ObjectPlans : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        owner.Run(nullptr);
        m_fixed = g_FixedPlans;
    }
    void TearDown() override {
        g_FixedPlans = m_fixed;
        PlanTest::TearDown();
    }
    void Compile(std::vector<std::string> names, std::vector<PlanWords> words) {
        owner.SetPlanNames(std::move(names));
        owner.SetPlanWords(std::move(words));
        owner.CompilePlans();
    }
    // Gives an empty string when no plan or behaviour is current, so a comparison fails with a
    // message instead of reading through null.
    const char* CurrentName() {
        PlanRuntime* p = owner.GetPlanRuntime();
        return p && p->currentBehavior ? p->currentBehavior->name : "";
    }

private:
    bool m_fixed = true;
};

TEST_F(ObjectPlans, ChooseControlPlanStartsTheFirstBehaviourOfPlan0) {
    Compile({"Chase", "Guard"}, {TwoBehaviours("run", "stop"), TwoBehaviours("wait", "look")});
    owner.ChooseControlPlan();
    ASSERT_NE(owner.GetPlanRuntime(), nullptr);
    EXPECT_STREQ(owner.GetPlanRuntime()->planName, "Chase");
    EXPECT_STREQ(CurrentName(), "run");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ObjectPlans, SwitchPlanByNamesFindsTheBehaviourWhateverItsCase) {
    Compile({"Chase", "Guard"}, {TwoBehaviours("run", "stop"), TwoBehaviours("wait", "look")});
    owner.SwitchPlanByNames("Guard", "LOOK");
    EXPECT_STREQ(owner.GetPlanRuntime()->planName, "Guard");
    EXPECT_STREQ(CurrentName(), "look");
    // Plan names are matched exactly.
    owner.SwitchPlanByNames("guard", "wait");
    EXPECT_STREQ(owner.GetPlanRuntime()->planName, "Guard");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Could not find plan named guard!"});
}

// A plan naming thousands of plans its owner lacks, beside an owner of
// thousands of plans: each name costs a look-up, not a walk of the owner's
// list, and the names not found are told once, then counted in one line.
TEST_F(ObjectPlans, ChangeOfPlanNamesAreLookedUpAndTheUnfoundCounted) {
    // Counts the calls of the virtual FindPlan, each of which stands for one walk of the owner's
    // list.
    struct CountingOwner : PlanOwner {
        using PlanOwner::PlanOwner;
        uint16_t FindPlan(const char* name) override {
            ++walks;
            return PlanOwner::FindPlan(name);
        }
        int walks = 0;
    };
    CountingOwner counting(3);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("P" + std::to_string(i));
    constexpr int kUnknown = 2000;
    writers::PlanWords w;
    // The operands are the place, the name, 2000 unknown plans and one known plan, 2003 together.
    // The changes of plan thus sit at operands 2 to 2002.
    w.Statement(kDeclare, 2 + kUnknown + 1).Value(kInPlace).String("a");
    for (int i = 0; i < kUnknown; ++i) w.Statement(kChangeOfPlan, 2).String("X" + std::to_string(i)).Value(1);
    w.Statement(kChangeOfPlan, 2).String("P2999").Value(1);
    w.End();
    counting.SetPlanNames(names);
    counting.SetPlanWords({Widen(w)});
    counting.CompilePlans();

    EXPECT_LE(counting.walks, 1);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0], "Could not find plan named X0!");
    // One of the 2000 unknown names was told by itself, which leaves 1999. Searching backwards
    // from position 0 makes this a test of how the message begins.
    EXPECT_EQ(Shown()[1].rfind("Could not find 1999 more plans named by plan P0.", 0), 0u) << Shown()[1];
    auto* plan = dynamic_cast<ObjectPlan*>(counting.Plans().Select(counting, 0, false));
    ASSERT_NE(plan, nullptr);
    ASSERT_FALSE(plan->Instructions().empty());
    const PlanInstruction& declaration = *plan->Instructions()[0];
    // After compiling, the first operand of a change of plan is an index: -1 for the unknown X0,
    // and 2999 for P2999.
    EXPECT_EQ(plan::OperandInstruction(declaration, 2)->operands[0].value, -1);
    EXPECT_EQ(plan::OperandInstruction(declaration, 2 + kUnknown)->operands[0].value, 2999);
}

TEST_F(ObjectPlans, RebindKeepsPlanAndBehaviourOnTheOtherVariant) {
    owner.SetPlanNames({"Chase"});
    owner.SetPlanWords({TwoBehaviours("run", "stop")});
    // The fixed variant has the same names in capitals, so the current name alone tells which
    // variant is running.
    owner.SetFixedWords(0, TwoBehaviours("RUN", "STOP"));
    owner.CompilePlans();
    g_FixedPlans = true;
    owner.SelectPlanAndBehavior(0, 1);
    EXPECT_STREQ(CurrentName(), "STOP");
    g_FixedPlans = false;
    owner.RebindPlan();
    EXPECT_STREQ(CurrentName(), "stop");
    EXPECT_EQ(owner.GetPlanRuntime()->currentBehaviorIndex, 1);
}

TEST_F(ObjectPlans, PlansThatCannotRunFallBackToTheMinimalPlan) {
    writers::PlanWords broken;
    broken.Value(5);
    Compile({"Good", "Broken", "Never"}, {TwoBehaviours("a", "b"), Widen(broken), TwoBehaviours("c", "d")});
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "Failed to compile Broken. in \n");
    Shown().clear();
    // Plan 1 is the broken one, plan 2 has good words but comes after it, and 7 is past the end.
    // All three run the minimal plan, whose behaviour is x, with one message per selection.
    for (uint16_t index : {1, 2, 7}) {
        owner.SelectPlan(index);
        EXPECT_STREQ(CurrentName(), "x") << index;
        EXPECT_EQ(Shown().size(), 1u) << index;
        Shown().clear();
    }
}

TEST_F(ObjectPlans, ObjectWithoutPlansHasNone) {
    Compile({}, {});
    // With no plans at all there is no fall-back to the minimal plan either: the runtime stays
    // null.
    owner.SelectPlan(0);
    EXPECT_EQ(owner.GetPlanRuntime(), nullptr);
}

TEST_F(ObjectPlans, ControlPlanOfObject0MustExist) {
    PlanOwner first(0);
    first.SetPlanNames({"Defense"});
    first.SetPlanWords({TwoBehaviours("a", "b")});
    first.CompilePlans();
    EXPECT_THROW(first.ChooseControlPlan(), Ended);
    EXPECT_EQ(Shown().back(), "Could not find Human plan for ");
    // The name is found whatever its case, and plan 1 is then taken although plan 0 exists. Other
    // objects start with plan 0.
    first.SetPlanNames({"Defense", "HUMAN"});
    first.SetPlanWords({TwoBehaviours("a", "b"), TwoBehaviours("h", "i")});
    first.CompilePlans();
    first.ChooseControlPlan();
    EXPECT_STREQ(first.GetPlanRuntime()->planName, "HUMAN");
    first.GetPlanRuntime()->Clear();
}

TEST_F(ObjectPlans, WithoutThePlanLayerAnObjectHasNoPlans) {
    g_GameSingletons[GameSingletons::PlanService].Destroy();
    PlanOwner bare(3);
    bare.SetPlanNames({"Chase"});
    bare.LoadPlans();
    bare.CompilePlans();
    bare.SelectPlan(0);
    EXPECT_EQ(bare.GetPlanRuntime(), nullptr);
    EXPECT_TRUE(Shown().empty());
    // The service is shared by the process, so it is put back for what runs after this test.
    InstallPlanService();
}

}  // namespace

TEST_F(ObjectPlans, AStopInTheBatchsDecodeCallsItOffWithoutCallingThePlanDamaged) {
    writers::PlanWords w;
    // The words are well formed, so a message about a damaged plan could come from the stop alone.
    for (int i = 0; i < 3000; ++i) {
        w.Statement(kDeclare, 3).Value(kInPlace).String("b");
        w.Statement(kColl, 2).Value(1).Value(2);
    }
    w.End();
    // The batch goes on loading after a stop (its set-up ends at its own
    // check), so the decode meets the stop in its load's budget.
    SetBatchMode(true);
    NoteStopSignal(SIGTERM);
    Compile({"Long"}, {Widen(w)});
    // The stop and the batch mode are process-wide and would carry over into later tests.
    ClearStopForTests();
    SetBatchMode(false);
    // The streamed part is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

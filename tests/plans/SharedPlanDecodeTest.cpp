// A plan file named many times, in many spellings or by many objects, is
// decoded once for each way its owners read it, and every run time that
// names it runs that decode.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plans/PlanLoader.h"
#include "tests/plans/PlanFixture.h"

using namespace plantest;

namespace {

constexpr uint32_t kSelf = 0xFEDC0000;

// Behaviours of the in-place kind with two collision interactors each; with
// pronoun, the first interactor's first bubble is the owner itself.
writers::PlanWords Behaviours(int count, bool pronoun) {
    writers::PlanWords w;
    for (int i = 0; i < count; ++i) {
        w.Statement(kDeclare, 4).Value(kInPlace).String("b" + std::to_string(i));
        w.Statement(kColl, 2).Value(pronoun ? kSelf : 1).Value(2);
        w.Statement(kColl, 2).Value(3).Value(4);
    }
    w.End();
    return w;
}

// Operand n of the first instruction of the running plan.
const PlanInstruction* Interactor(PlanOwner& o, std::size_t n) {
    auto* running = dynamic_cast<ObjectPlan*>(o.GetPlanRuntime());
    return running ? plan::OperandInstruction(*running->Instructions().front(), n) : nullptr;
}

class SharedDecodes : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        ResetPlanFixCache();
        m_plansFolder = g_AppContext.plansFolder.c_str();
        g_AppContext.plansFolder = PathString(dir.Str().c_str());
    }
    void TearDown() override {
        for (auto& o : owners) {
            if (PlanRuntime* p = o->GetPlanRuntime()) p->Clear();
            o->Run(nullptr);
            o->SetAgendaHead(nullptr);
        }
        owners.clear();
        ResetPlanFixCache();
        g_AppContext.plansFolder = PathString(m_plansFolder.c_str());
        PlanTest::TearDown();
    }
    void WritePlan(const std::string& name, const writers::PlanWords& w) {
        const auto image = writers::PbnImage(static_cast<uint32_t>(w.words.size()), w.words);
        writers::WriteFileBytes(dir.Path() / (name + ".pbn"), image.data(), image.size());
    }
    // An owner of that id naming the plans, loaded and compiled as a team's objects are.
    PlanOwner& Owner(int id, std::vector<std::string> names) {
        owners.push_back(std::make_unique<PlanOwner>(id));
        PlanOwner& o = *owners.back();
        o.SetPlanNames(std::move(names));
        o.LoadPlans();
        o.CompilePlans();
        return o;
    }
    // Runs plan index of the owner: its behaviours come from the decode.
    int BehaviourCount(PlanOwner& o, uint16_t index) {
        o.SelectPlan(index);
        PlanRuntime* p = o.GetPlanRuntime();
        int n = 0;
        for (GameBehaviorObject* b = p ? p->behaviors : nullptr; b; b = b->next) ++n;
        if (p) p->Clear();
        o.Run(nullptr);
        return n;
    }

    writers::TempDir dir;
    std::vector<std::unique_ptr<PlanOwner>> owners;

private:
    std::string m_plansFolder;
};

TEST_F(SharedDecodes, ThreePlansNamedThousandsOfTimesAreDecodedThrice) {
    WritePlan("Chase", Behaviours(2, true));
    WritePlan("Guard", Behaviours(3, true));
    WritePlan("Wait", Behaviours(4, true));
    // 1,000 SetPlans lines of the three names, in every letter case.
    std::vector<std::string> names;
    const char* spellings[][3] = {
        {"Chase", "Guard", "Wait"}, {"CHASE", "guard", "wAIT"}, {"chase", "GuArD", "WAIT"}};
    for (int line = 0; line < 1000; ++line) {
        for (const char* name : spellings[line % 3]) names.push_back(name);
    }
    const uint64_t before = PlanDecodeCount();
    PlanOwner& dromer = Owner(2, names);
    EXPECT_EQ(PlanDecodeCount() - before, 3u);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    // Each name runs its file's plan, whichever spelling came first.
    EXPECT_EQ(BehaviourCount(dromer, 0), 2);
    EXPECT_EQ(BehaviourCount(dromer, 2999), 4);
    EXPECT_EQ(BehaviourCount(dromer, 1501), 3);
}

TEST_F(SharedDecodes, ObjectsShareADecodeWhereTheyReadThePlanAlike) {
    WritePlan("Alike", Behaviours(2, false));
    WritePlan("Own", Behaviours(2, true));
    const uint64_t decodes = PlanDecodeCount(), rebinds = PlanRebindCount();
    for (int id : {0, 1, 2, 3, 4, 5}) Owner(id, {"Alike", "Own"});
    // Each file decoded once. The plan whose pronoun is the owner is rebound
    // for each other owner: what reads the owner is made anew, the rest shared.
    EXPECT_EQ(PlanDecodeCount() - decodes, 2u);
    EXPECT_EQ(PlanRebindCount() - rebinds, 5u);
    const PlanInstruction* shared = nullptr;
    for (int id : {0, 1, 2, 3, 4, 5}) {
        PlanOwner& o = *owners[static_cast<std::size_t>(id)];
        o.SelectPlan(1);
        const PlanInstruction* own = Interactor(o, 2);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(plan::OperandValue(*own, 0), id);
        if (!shared) shared = Interactor(o, 3);
        EXPECT_EQ(Interactor(o, 3), shared) << id;
        o.GetPlanRuntime()->Clear();
        o.Run(nullptr);
    }
    // Compiled again, as a team reloaded for the next match: nothing decoded.
    owners.front()->CompilePlans();
    owners.back()->CompilePlans();
    EXPECT_EQ(PlanDecodeCount() - decodes, 2u);
    EXPECT_EQ(PlanRebindCount() - rebinds, 5u);
}

// A valid plan of some 750 KB named by every skater: the decodes of its
// skaters once went to one budget of its bytes, which twelve of them passed.
TEST_F(SharedDecodes, ALargeValidPlanNamedByEverySkaterLoads) {
    for (const bool pronoun : {false, true}) {
        const writers::PlanWords big = Behaviours(14'000, pronoun);
        ASSERT_GT(big.words.size() * 4, 700'000u);
        const std::string name = pronoun ? "OffWing" : "DefWing";
        WritePlan(name, big);
        const uint64_t decodes = PlanDecodeCount(), rebinds = PlanRebindCount();
        for (int id : {0, 1, 2, 3, 4, 5}) Owner(id, {name});
        EXPECT_EQ(PlanDecodeCount() - decodes, 1u);
        EXPECT_EQ(PlanRebindCount() - rebinds, pronoun ? 5u : 0u);
        EXPECT_TRUE(Shown().empty()) << Shown().front();
        for (auto& o : owners) {
            auto* runtime = dynamic_cast<ObjectPlan*>(o->Plans().Select(*o, 0, false));
            ASSERT_NE(runtime, nullptr);
            EXPECT_EQ(runtime->InstructionCount(), 14'001u);
        }
        owners.clear();
    }
}

}  // namespace

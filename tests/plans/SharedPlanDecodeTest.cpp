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

// Behaviours of the in-place kind with a collision interactor each; with
// pronoun, each interactor's first bubble is the owner itself.
writers::PlanWords Behaviours(int count, bool pronoun) {
    writers::PlanWords w;
    for (int i = 0; i < count; ++i) {
        w.Statement(kDeclare, 3).Value(kInPlace).String("b" + std::to_string(i));
        w.Statement(kColl, 2).Value(pronoun ? kSelf : 1).Value(2);
    }
    w.End();
    return w;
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
    int Behaviours(PlanOwner& o, uint16_t index) {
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
    const char* spellings[][3] = {{"Chase", "Guard", "Wait"}, {"CHASE", "guard", "wAIT"}, {"chase", "GuArD", "WAIT"}};
    for (int line = 0; line < 1000; ++line) {
        for (const char* name : spellings[line % 3]) names.push_back(name);
    }
    const uint64_t before = PlanDecodeCount();
    PlanOwner& dromer = Owner(2, names);
    EXPECT_EQ(PlanDecodeCount() - before, 3u);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    // Each name runs its file's plan, whichever spelling came first.
    EXPECT_EQ(Behaviours(dromer, 0), 2);
    EXPECT_EQ(Behaviours(dromer, 2999), 4);
    EXPECT_EQ(Behaviours(dromer, 1501), 3);
}

TEST_F(SharedDecodes, ObjectsShareADecodeWhereTheyReadThePlanAlike) {
    WritePlan("Alike", Behaviours(2, false));
    WritePlan("Own", Behaviours(2, true));
    const uint64_t before = PlanDecodeCount();
    for (int id : {0, 1, 2, 3, 4, 5}) Owner(id, {"Alike", "Own"});
    // One decode of the plan that reads nothing of its owner; one per owner
    // of the plan whose pronoun is the owner.
    EXPECT_EQ(PlanDecodeCount() - before, 1u + 6u);
    for (int id : {0, 1, 2, 3, 4, 5}) {
        PlanOwner& o = *owners[static_cast<std::size_t>(id)];
        o.SelectPlan(1);
        auto* running = dynamic_cast<ObjectPlan*>(o.GetPlanRuntime());
        ASSERT_NE(running, nullptr);
        const PlanInstruction& declaration = *running->Instructions().front();
        const PlanInstruction* coll = plan::OperandInstruction(declaration, 2);
        ASSERT_NE(coll, nullptr);
        EXPECT_EQ(plan::OperandValue(*coll, 0), id);
        running->Clear();
        o.Run(nullptr);
    }
    // Compiled again, as a team reloaded for the next match: nothing decoded.
    owners.front()->CompilePlans();
    EXPECT_EQ(PlanDecodeCount() - before, 7u);
}

// A valid plan of some 750 KB named by every skater: the decodes its skaters
// share once went to one budget of its bytes, which twelve of them passed.
TEST_F(SharedDecodes, ALargeValidPlanNamedByEverySkaterLoads) {
    const writers::PlanWords big = Behaviours(18'000, false);
    ASSERT_GT(big.words.size() * 4, 700'000u);
    WritePlan("OffWing", big);
    const uint64_t before = PlanDecodeCount();
    for (int id : {0, 1, 2, 3, 4, 5}) Owner(id, {"OffWing"});
    EXPECT_EQ(PlanDecodeCount() - before, 1u);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    for (auto& o : owners) EXPECT_EQ(Behaviours(*o, 0), 18'000);
}

}  // namespace

/*
 * Supplies the base that plan tests run on: a process set up with pools, registered plan functions
 * and the plan service, plus an ObjectPlan and an owner that point at each other. A test encodes a
 * word stream with the writer, hands it to Adopt to be decoded, then calls Instantiate to build
 * behaviours from it. Both turn a PlanError into its text, so tests compare strings and an empty
 * one means success. Data folder, pools and the captured messages are shared by the whole process,
 * so set-up and tear-down must mirror each other.
 */
#pragma once
// Pools made as at start-up, the plan service installed, and an owner that runs
// a plan of the test's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "behaviours/base/PlanError.h"
#include "plans/ObjectPlan.h"
#include "plans/ObjectPlanSet.h"
#include "plans/PlanPools.h"
#include "plans/base/PlanService.h"
#include "tests/behaviours/BehaviorFixture.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/TempDir.h"

namespace plantest {

inline std::vector<std::string>& Shown() {
    return testsupport::ReporterCapture::Shown();
}

class PlanOwner : public behaviourtest::RecordingOwner {
public:
    explicit PlanOwner(int id) : RecordingOwner(id) {}
    void Run(PlanRuntime* plan) { currentPlan = plan; }
    void SetPlanNames(std::vector<std::string> names) { planNames = std::move(names); }
    void SetPlanWords(std::vector<PlanWords> words) { Plans().SetWords(std::move(words)); }
    void SetFixedWords(std::size_t i, PlanWords words) { Plans().SetFixedWords(i, std::move(words)); }
    // The set is made on first use. The cast holds only while planSet contains an ObjectPlanSet,
    // which is what this method puts there.
    ObjectPlanSet& Plans() {
        if (!planSet) planSet = std::make_unique<ObjectPlanSet>();
        return static_cast<ObjectPlanSet&>(*planSet);
    }
};

// Converts word by word from the writer's 32-bit words to the runtime's element type, so no two
// words are packed together.
inline PlanWords Widen(const writers::PlanWords& w) {
    return PlanWords(w.words.begin(), w.words.end());
}

// Instruction types the tests build with.
enum : uint32_t {
    kColl = 0x30000,
    kMsg = 0x50000,
    kNetMsg = 0x50002,
    kDeclare = 0x70000,
    kChangeTo = 0x70002,
    kLocals = 0x160001,
    kChangeOfPlan = 0x160000,
    kSetParam = 0x180001,
    kDoAction = 0x180000,
    kDebug = 0x60001,
    kGlobal = 0x1B0000,
    kEnable = 0x80000000,
    kBlock = 0x40000000,
    kDataBlock = 0x20000000,
};
// First operand of each declaration that Behavior writes; it becomes the behaviour's type.
constexpr uint32_t kInPlace = 6;

// A data folder holding only the sample animation lists, which the plan
// functions' registration reads; written once for the process.
inline const std::string& ListsFolder() {
    static writers::TempDir dir;
    static const std::string folder = [] {
        writers::WriteSampleAnimationLists(dir.Path());
        return dir.Str() + "/";
    }();
    return folder;
}

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shown().clear();
        // Saved before the next line overwrites it, so that TearDown can put it back for other
        // tests.
        m_dataFolder = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString(ListsFolder().c_str());
        CreateBehaviorPools();
        CreateAgendaPools();
        RegisterPlanFunctions();
        RegisterPlanValueFunctions();
        PreallocateBehaviorPools();
        PreallocateAgendaPools();
        PreallocateInteractorPools();
        InstallPlanService();
        plan.owner = &owner;
        owner.Run(&plan);
    }
    // Whatever came from the pools has to be returned before they are destroyed, so the plans are
    // cleared and the owner's links dropped first. The owner may be running a plan other than the
    // fixture's, so that one is cleared too; normally it is the same plan, cleared twice.
    void TearDown() override {
        plan.Clear();
        if (PlanRuntime* running = owner.GetPlanRuntime()) running->Clear();
        owner.Run(nullptr);
        owner.SetAgendaHead(nullptr);
        DestroyBehaviorPools();
        DestroyAgendaPools();
        DestroyInteractorPools();
        g_AppContext.dataFolder = m_dataFolder;
    }

    // Decodes and adopts; the text thrown, or empty.
    std::string Adopt(const writers::PlanWords& w) {
        try {
            // A refusal without an exception gets a text of its own, so it can't pass for success.
            if (!plan.AdoptWords(Widen(w))) return "nothing";
        } catch (const PlanError& e) {
            return e.what();
        }
        return "";
    }
    std::string Instantiate() {
        try {
            if (!plan.InstantiatePlan()) return "nothing";
        } catch (const PlanError& e) {
            return e.what();
        }
        return "";
    }
    // A behaviour declaration of the in-place kind with extra operands.
    static void Behavior(writers::PlanWords& w, const char* name, int extra) {
        // The kind and the name are two operands; the next `extra` statements written become the
        // rest. Behavior(w, "a", 1) followed by CollDecl(w) gives a count of 3, with the collision
        // declaration as operand 2.
        w.Statement(kDeclare, 2 + extra).Value(kInPlace).String(name);
    }
    static void CollDecl(writers::PlanWords& w, uint32_t a = 1, uint32_t b = 2) {
        w.Statement(kColl, 2).Value(a).Value(b);
    }
    static void MsgDecl(writers::PlanWords& w, uint32_t id, uint32_t type = kMsg) {
        w.Statement(type, 1).Value(id);
    }

    // Declared before the plan so that it is destroyed after it: the plan keeps a pointer to its
    // owner.
    PlanOwner owner{2};
    ObjectPlan plan;

private:
    testsupport::ReporterCapture m_reporters;
    PathString m_dataFolder;
};

}  // namespace plantest

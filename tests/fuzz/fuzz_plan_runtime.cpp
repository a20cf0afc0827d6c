// Binary plans are outside input: read the image as the loader does, decode
// it for an owner, instantiate it (or the minimal plan), then switch and tick.
// A plan whose operands the game refuses ends the program with a message (a
// pass to no skater, for one); here that ends the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "behaviours/BehaviorPools.h"
#include "plans/ObjectPlan.h"
#include "plans/PlanLoader.h"
#include "plans/PlanPools.h"
#include "scene/PlayerObject.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/support/QuietProcessHost.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/TempDir.h"

namespace {

class Owner : public PlayerObject {
public:
    Owner() : PlayerObject(2, nullptr) { planNames = {"Human", "Defense"}; }
    void Run(PlanRuntime* plan) { currentPlan = plan; }
};

bool SetUp() {
    InstallQuietProcessHost<fuzzing::FuzzEnded>();
    CreateBehaviorPools();
    CreateAgendaPools();
    {
        // Registration reads the animation lists of the data folder.
        writers::TempDir lists;
        writers::WriteSampleAnimationLists(lists.Path());
        g_AppContext.dataFolder = PathString((lists.Str() + "/").c_str());
        RegisterPlanFunctions();
    }
    PreallocateBehaviorPools();
    PreallocateAgendaPools();
    PreallocateInteractorPools();
    InstallPlanService();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    static Owner owner;
    (void)ready;
    const std::vector<uint32_t> words = ReadPbnWords(std::vector<uint8_t>(data, data + size));
    ObjectPlan plan;
    plan.owner = &owner;
    plan.planName = "Human";
    owner.Run(&plan);
    try {
        CompileObjectPlan(plan, WidenPlanWords(words));
        if (InstantiateOrFallBack(plan)) {
            plan.SwitchBehavior(size ? data[0] : 0);
            for (int tick = 0; tick < 12; ++tick) plan.Tick();
            plan.SwitchBehavior(static_cast<int>(kPreviousBehavior));
            plan.GetCollInteractor(size > 1 ? data[1] : 0);
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    plan.Clear();
    owner.Run(nullptr);
    return 0;
}

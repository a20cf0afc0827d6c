// An object's side of its plans: keeping the shipped and fixed variants,
// compiling them, and choosing and switching the plan that runs.
#include <cstring>
#include <string>

#include "app/core/AppContext.h"
#include "base/CaseBlind.h"
#include "plans/base/PlanService.h"
#include "scene/CoachObject.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

// While set, ChooseControlPlan gives objects 0 to 3 their "Defense" plan, and
// SelectPlanAndBehavior swaps a requested "Human" plan for it.
bool g_AutoPlayActive = false;

namespace {

// Passed in place of a behavior index. It does not fit a signed 32-bit int, so the comparison goes
// through uint32_t.
constexpr uint32_t kPreviousBehaviorIndex = 0xABCDABCA;

}  // namespace

void EngineObject::LoadPlans() {
    if (!planSet) planSet = ThePlanService().CreatePlanSet();
    if (planSet) planSet->LoadWords(planNames);
}

void EngineObject::CompilePlans() {
    if (!planSet || !planSet->HasWords()) return;
    // Dropped before compiling and not selected again here, so a caller must select a plan before
    // one runs.
    currentPlan = nullptr;
    planSet->Compile(*this, planNames);
}

void EngineObject::SelectPlan(uint16_t index) {
    if (currentPlan) currentPlan->Clear();
    currentPlan = planSet ? planSet->Select(*this, index, FixedPlansEnabled()) : nullptr;
    // Current before it is built: building reaches the running plan through
    // the owner.
    if (currentPlan) currentPlan->Instantiate();
}

// The match is exact in case and the first one wins, unlike the case-blind searches further down.
uint16_t EngineObject::FindPlan(const char* planName) {
    for (size_t i = 0; i < planNames.size(); ++i) {
        if (planName && planNames[i] == planName) return static_cast<uint16_t>(i);
    }
    g_AppContext.ReportMessage("Could not find plan named %s!", planName ? planName : "");
    return 0xFFFF;
}

// Object 0 gets "Human" unless auto play is on, object 1 gets "Defense" either way, and objects 2
// and 3 change from plan 0 to "Defense" only under auto play. The chosen plan then starts at
// behavior 0.
void EngineObject::ChooseControlPlan() {
    const int objectId = GetId();
    if (objectId == 0 || objectId == 1) {
        const char* sought = objectId == 0 && !g_AutoPlayActive ? "Human" : "Defense";
        std::size_t i = 0;
        while (i < planNames.size() && !EqualsNoCase(planNames[i].c_str(), sought)) ++i;
        if (i == planNames.size())
            g_AppContext.ReportError("Could not find %s plan for %s", sought, name.c_str());
        SelectPlan(static_cast<uint16_t>(i));
    } else if ((objectId == 2 || objectId == 3) && g_AutoPlayActive) {
        SelectPlan(FindPlan("Defense"));
    } else {
        SelectPlan(0);
    }
    if (!currentPlan) return;
    currentPlan->SwitchBehavior(0);
    if (currentPlan->currentBehavior) currentPlan->currentBehavior->Place();
}

void EngineObject::SelectPlanAndBehavior(uint16_t planIndex, int behavior) {
    if (GetId() <= 3 &&
        (g_AutoPlayActive ||
         (FixedPlansEnabled() && (!TheSceneman() || AiManagesDromer(*TheSceneman(), GetId()))))) {
        // Selected even if it is replaced below: the behavior number counts in this plan's list,
        // so its name must be looked up here before "Defense" can be searched for it.
        SelectPlan(planIndex);
        if (static_cast<uint32_t>(behavior) != kPreviousBehaviorIndex && currentPlan &&
            currentPlan->planName && EqualsNoCase(currentPlan->planName, "Human")) {
            GameBehaviorObject* b = currentPlan->GetBehavior(behavior);
            SwitchPlanByNames("Defense", b && b->name ? b->name : "");
            return;
        }
        if (currentPlan) currentPlan->SwitchBehavior(behavior);
        return;
    }
    SelectPlan(planIndex);
    if (currentPlan) currentPlan->SwitchBehavior(behavior);
}

void EngineObject::SwitchPlanByNames(const char* planName, const char* behaviorName) {
    const uint16_t i = FindPlan(planName);
    // The top bit catches FindPlan's 0xFFFF.
    if (i & 0x8000) return;
    // The name may point into the plan that is about to be cleared.
    const std::string wanted = behaviorName ? behaviorName : "";
    SelectPlan(i);
    if (!currentPlan) return;
    // Without a matching name k stays 0 and the first behavior runs.
    int k = 0, position = 0;
    for (GameBehaviorObject* b = currentPlan->behaviors; b; b = b->next, ++position) {
        if (b->name && EqualsNoCase(b->name, wanted.c_str())) {
            k = position;
            break;
        }
    }
    currentPlan->SwitchBehavior(k);
}

void EngineObject::RebindPlan() {
    if (!currentPlan || !planSet || !planSet->HasRuntimes()) return;
    // Read before SelectPlan clears the running plan, so the same behavior can be resumed.
    const int behavior = currentPlan->currentBehaviorIndex;
    SelectPlan(static_cast<uint16_t>(currentPlan->planIndex));
    if (currentPlan) currentPlan->SwitchBehavior(behavior);
}

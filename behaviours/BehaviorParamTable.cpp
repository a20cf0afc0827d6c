#include "behaviours/BehaviorParamTable.h"

#include "behaviours/base/PlanError.h"

BehaviorParamFn BehaviorParamTable[kBehaviorParamCount] = {};

namespace {

void IgnoredParam(EngineObject*, const PlanInstruction*, GameBehaviorObject*, int16_t) {}

// Thrown as the plan set-up's other refusals are, so that plan selection
// reports it and falls back to the minimal plan.
void ParamNotBuilt(EngineObject*, const PlanInstruction*, GameBehaviorObject*, int16_t) {
    throw PlanError("Behaviour parameters are not built yet.");
}

}  // namespace

void FillBehaviorParamTable() {
    for (BehaviorParamFn& fn : BehaviorParamTable) fn = &ParamNotBuilt;
    BehaviorParamTable[1] = &IgnoredParam;
}

/*
 * Forwards Init to the shared row-based set-up under type 20, without an extra step.
 */
#include "behaviours/BehObj_HeadTracking.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_HeadTracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                               int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

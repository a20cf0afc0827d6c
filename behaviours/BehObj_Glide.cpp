/*
 * Forwards Init to the shared row-based set-up under type 1, without an extra step.
 */
#include "behaviours/BehObj_Glide.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_Glide::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

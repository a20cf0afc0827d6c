/*
 * Forwards Init to the shared row-based set-up under type 12, without an extra step.
 */
#include "behaviours/BehObj_FlyToward.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_FlyToward::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

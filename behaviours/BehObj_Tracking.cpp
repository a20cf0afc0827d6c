/*
 * Forwards Init to the shared row-based set-up, keyed by the class's own kType.
 */
#include "behaviours/BehObj_Tracking.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_Tracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

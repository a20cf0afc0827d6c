/*
 * Forwards Init to the shared row-based set-up under type 9, without an extra step.
 */
#include "behaviours/BehObj_Watching.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_Watching::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

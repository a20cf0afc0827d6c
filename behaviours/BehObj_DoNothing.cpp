/*
 * Forwards Init to the shared row-based set-up under type 17, without an extra step.
 */
#include "behaviours/BehObj_DoNothing.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_DoNothing::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

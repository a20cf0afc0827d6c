/*
 * Forwards Init to the shared row-based set-up under type 6, without an extra step.
 */
#include "behaviours/BehObj_SetInPlace.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_SetInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

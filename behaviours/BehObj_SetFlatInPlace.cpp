/*
 * Forwards Init to the shared row-based set-up under type 16, without an extra step.
 */
#include "behaviours/BehObj_SetFlatInPlace.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_SetFlatInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                 int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

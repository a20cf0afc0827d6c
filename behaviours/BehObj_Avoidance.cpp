/*
 * Forwards Init to the shared row-based set-up under the avoidance type, 14.
 */
#include "behaviours/BehObj_Avoidance.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_Avoidance::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

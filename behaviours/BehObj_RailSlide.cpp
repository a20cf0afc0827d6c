/*
 * Forwards Init to the shared row-based set-up under type 2, without an extra step.
 */
#include "behaviours/BehObj_RailSlide.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_RailSlide::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

/*
 * Forwards Init to the shared row-based set-up under type 19; the three objects and the fraction
 * are not touched here.
 */
#include "behaviours/BehObj_GlideBetweenFacing.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_GlideBetweenFacing::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                     int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

/*
 * Forwards Init to the shared row-based set-up under the coach's type, 21.
 */
#include "behaviours/BehObj_CoachTeam.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_CoachTeam::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

/*
 * Forwards Init to the shared row-based set-up, with the class's own kType as key.
 */
#include "behaviours/BehObj_TrackTrajectory.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_TrackTrajectory::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

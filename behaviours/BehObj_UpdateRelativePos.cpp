/*
 * Forwards Init to the shared row-based set-up under type 15, without an extra step.
 */
#include "behaviours/BehObj_UpdateRelativePos.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_UpdateRelativePos::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                    int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

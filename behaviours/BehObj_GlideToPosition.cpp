/*
 * Forwards Init to the shared row-based set-up under type 11; the target point is not filled in
 * here.
 */
#include "behaviours/BehObj_GlideToPosition.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_GlideToPosition::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

/*
 * Sets the behaviour up under type 18 and passes along a step that damps the attitude item for
 * object ids 4 and 5.
 */
#include "behaviours/BehObj_SetMovingInPlace.h"

#include "behaviours/BehaviorClasses.h"
#include "behaviours/CSetAttitude.h"
#include "scene/EngineObject.h"

namespace {

// The goalkeepers' attitude is damped.
void DampKeepers(GameBehaviorObject& behavior) {
    // Without an owner the id becomes -1, which the next test turns away.
    const int id = behavior.owner ? behavior.owner->GetId() : -1;
    if (id != 4 && id != 5) return;
    if (auto* item = dynamic_cast<CSetAttitude*>(behavior.FindOwnItem(CSetAttitude::kKind)))
        item->damping = 1;
}

}  // namespace

void BehObj_SetMovingInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                   int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value, &DampKeepers);
}

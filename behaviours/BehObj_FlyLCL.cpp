/*
 * Sets the behaviour up under type 24, with MarkLcl as an extra step, and activates it without the
 * base's fixed-plans test.
 */
#include "behaviours/BehObj_FlyLCL.h"

#include "behaviours/BehaviorClasses.h"
#include "behaviours/CProjectAndBounce.h"

namespace {

void MarkLcl(GameBehaviorObject& behavior) {
    // Nothing is marked when the behaviour has no item of this kind.
    if (auto* item = dynamic_cast<CProjectAndBounce*>(behavior.FindOwnItem(CProjectAndBounce::kKind)))
        item->lcl = 1;
}

}  // namespace

void BehObj_FlyLCL::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value, &MarkLcl);
}

void BehObj_FlyLCL::Activate() {
    StartActivation();
    HandOverStoredEvent();
}

/*
 * Sets the behaviour up under type 23 and passes MarkLcl along as an extra step.
 */
#include "behaviours/BehObj_GlideLCL.h"

#include "behaviours/BehaviorClasses.h"
#include "behaviours/CGlideOnSurface.h"

namespace {

void MarkLcl(GameBehaviorObject& behavior) {
    // Nothing is marked when the behaviour has no item of this kind.
    if (auto* item = dynamic_cast<CGlideOnSurface*>(behavior.FindOwnItem(CGlideOnSurface::kKind)))
        item->lcl = 1;
}

}  // namespace

void BehObj_GlideLCL::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value, &MarkLcl);
}

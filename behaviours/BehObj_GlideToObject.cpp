/*
 * Sets the behaviour up under type 0 and, on activation, runs the base steps before it zeroes the
 * heading angle.
 */
#include "behaviours/BehObj_GlideToObject.h"

#include "behaviours/BehaviorClasses.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

void BehObj_GlideToObject::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

void BehObj_GlideToObject::Activate() {
    GameBehaviorObject::Activate();
    // An owner without a motion record is left as it is.
    if (SurfaceMotion* m = owner ? owner->GetMotion() : nullptr) m->headingAngle = 0.0f;
}

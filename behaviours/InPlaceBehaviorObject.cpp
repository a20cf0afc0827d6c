/*
 * Placement resets only the motion record's velocity, and needs an owner with one.
 */
#include "behaviours/InPlaceBehaviorObject.h"

#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

void InPlaceBehaviorObject::Place() {
    if (SurfaceMotion* m = owner ? owner->GetMotion() : nullptr) m->ResetVelocity();
}

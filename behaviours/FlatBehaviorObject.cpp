/*
 * Placement goes through the owner's motion record and does nothing without one.
 */
#include "behaviours/FlatBehaviorObject.h"

#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

void FlatBehaviorObject::Place() {
    SurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
    if (!m) return;
    Vec3 at = m->position;
    m->SetFlat(at);
}

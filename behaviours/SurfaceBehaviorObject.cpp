/*
 * Placement hands over to the motion record's surface set-up, if there is one.
 */
#include "behaviours/SurfaceBehaviorObject.h"

#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

void SurfaceBehaviorObject::Place() {
    if (SurfaceMotion* m = owner ? owner->GetMotion() : nullptr) m->InitOnSurface();
}

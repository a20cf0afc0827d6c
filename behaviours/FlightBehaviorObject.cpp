/*
 * Placement launches through the owner's motion record, and is skipped without one.
 */
#include "behaviours/FlightBehaviorObject.h"

#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

void FlightBehaviorObject::Place() {
    if (SurfaceMotion* m = owner ? owner->GetMotion() : nullptr) m->LaunchDiagonal();
}

#include "behaviours/SurfaceBehaviorObject.h"

#include "behaviours/BehaviorPlacement.h"

void SurfaceBehaviorObject::Place() {
    ReportPlacementNotBuilt("standing an object on its surface");
}

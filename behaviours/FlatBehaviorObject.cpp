#include "behaviours/FlatBehaviorObject.h"

#include "behaviours/BehaviorPlacement.h"

void FlatBehaviorObject::Place() {
    ReportPlacementNotBuilt("laying an object flat on its surface");
}

#include "behaviours/InPlaceBehaviorObject.h"

#include "behaviours/BehaviorPlacement.h"

void InPlaceBehaviorObject::Place() {
    ReportPlacementNotBuilt("stopping an object in place");
}

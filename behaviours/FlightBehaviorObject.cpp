#include "behaviours/FlightBehaviorObject.h"

#include "behaviours/BehaviorPlacement.h"

void FlightBehaviorObject::Place() {
    ReportPlacementNotBuilt("launching an object into flight");
}

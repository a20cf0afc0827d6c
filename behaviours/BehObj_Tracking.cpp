#include "behaviours/BehObj_Tracking.h"

#include <algorithm>
#include <iterator>

void BehObj_Tracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "Tracking";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

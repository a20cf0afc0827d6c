#include "behaviours/BehObj_HeadTracking.h"

#include <algorithm>
#include <iterator>

void BehObj_HeadTracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                               int32_t value) {
    type = kType;
    name = "Tracking";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

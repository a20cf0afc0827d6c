#include "behaviours/BehObj_CandyTracking.h"

#include <algorithm>
#include <iterator>

void BehObj_CandyTracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    type = kType;
    name = "CandyTracking";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

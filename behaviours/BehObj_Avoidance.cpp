#include "behaviours/BehObj_Avoidance.h"

#include <algorithm>
#include <iterator>

void BehObj_Avoidance::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "Avoidance";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

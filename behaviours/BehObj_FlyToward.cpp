#include "behaviours/BehObj_FlyToward.h"

#include <algorithm>
#include <iterator>

void BehObj_FlyToward::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "FlyToward";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

#include "behaviours/BehObj_FlyLCL.h"

#include <algorithm>
#include <iterator>

void BehObj_FlyLCL::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "FlyLCL";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

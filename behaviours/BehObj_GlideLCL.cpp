#include "behaviours/BehObj_GlideLCL.h"

#include <algorithm>
#include <iterator>

void BehObj_GlideLCL::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "GlideLCL";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

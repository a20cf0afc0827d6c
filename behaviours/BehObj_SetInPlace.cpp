#include "behaviours/BehObj_SetInPlace.h"

#include <algorithm>
#include <iterator>

void BehObj_SetInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "SetInPlace";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

#include "behaviours/BehObj_SetMovingInPlace.h"

#include <algorithm>
#include <iterator>

void BehObj_SetMovingInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                   int32_t value) {
    type = kType;
    name = "SetMovingInPlace";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

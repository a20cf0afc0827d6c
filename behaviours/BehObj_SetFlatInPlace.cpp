#include "behaviours/BehObj_SetFlatInPlace.h"

#include <algorithm>
#include <iterator>

void BehObj_SetFlatInPlace::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                 int32_t value) {
    type = kType;
    name = "SetFlatInPlace";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

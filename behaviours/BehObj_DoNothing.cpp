#include "behaviours/BehObj_DoNothing.h"

#include <algorithm>
#include <iterator>

void BehObj_DoNothing::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "DoNothing";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

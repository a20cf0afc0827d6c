#include "behaviours/BehObj_RailSlide.h"

#include <algorithm>
#include <iterator>

void BehObj_RailSlide::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "RailSlide";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

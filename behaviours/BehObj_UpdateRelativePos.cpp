#include "behaviours/BehObj_UpdateRelativePos.h"

#include <algorithm>
#include <iterator>

void BehObj_UpdateRelativePos::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                    int32_t value) {
    type = kType;
    name = "UpdateRelativePos";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

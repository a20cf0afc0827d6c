#include "behaviours/BehObj_GlideBetweenFacing.h"

#include <algorithm>
#include <iterator>

void BehObj_GlideBetweenFacing::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                     int32_t value) {
    type = kType;
    name = "GlideBetweenFacing";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

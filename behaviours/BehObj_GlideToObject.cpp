#include "behaviours/BehObj_GlideToObject.h"

#include <algorithm>
#include <iterator>

void BehObj_GlideToObject::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    type = kType;
    name = "GlideToObject";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

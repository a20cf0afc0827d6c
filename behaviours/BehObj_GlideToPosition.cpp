#include "behaviours/BehObj_GlideToPosition.h"

#include <algorithm>
#include <iterator>

void BehObj_GlideToPosition::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    type = kType;
    name = "GlideToPosition";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

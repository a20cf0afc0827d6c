#include "behaviours/BehObj_UpdateWhileAttached.h"

#include <algorithm>
#include <iterator>

void BehObj_UpdateWhileAttached::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                      int32_t value) {
    type = kType;
    name = "UpdateAttached";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

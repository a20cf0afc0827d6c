#include "behaviours/BehObj_Watching.h"

#include <algorithm>
#include <iterator>

void BehObj_Watching::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "Watch";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

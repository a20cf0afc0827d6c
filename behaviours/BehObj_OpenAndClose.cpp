#include "behaviours/BehObj_OpenAndClose.h"

#include <algorithm>
#include <iterator>

void BehObj_OpenAndClose::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                               int32_t value) {
    type = kType;
    name = "OpenAndClose";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

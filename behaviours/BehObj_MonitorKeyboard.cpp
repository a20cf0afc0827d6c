#include "behaviours/BehObj_MonitorKeyboard.h"

#include <algorithm>
#include <iterator>

void BehObj_MonitorKeyboard::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    type = kType;
    name = "MonitorKeyboard";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

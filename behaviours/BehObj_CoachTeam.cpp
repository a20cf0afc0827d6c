#include "behaviours/BehObj_CoachTeam.h"

#include <algorithm>
#include <iterator>

void BehObj_CoachTeam::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    type = kType;
    name = "CoachTheTeam";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

#include "behaviours/BehObj_TrackPassPrep.h"

#include <algorithm>
#include <iterator>

void BehObj_TrackPassPrep::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    type = kType;
    name = "TrackPassPrep";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

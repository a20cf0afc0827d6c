#include "behaviours/BehObj_TrackTrajectory.h"

#include <algorithm>
#include <iterator>

void BehObj_TrackTrajectory::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    type = kType;
    name = "TrackTrajectory";
    std::fill(std::begin(dropFlags), std::end(dropFlags), uint8_t{0});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

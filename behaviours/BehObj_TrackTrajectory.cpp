#include "behaviours/BehObj_TrackTrajectory.h"

#include "behaviours/BehaviorItems.h"
#include "scene/EngineObject.h"

void BehObj_TrackTrajectory::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    SetDropFlags(*this, {19, 21, 22, 34});
    type = kType;
    name = "TrackTrajectory";
    owner = behaviorOwner;
    motion = behaviorOwner ? behaviorOwner->GetMotion() : nullptr;
    AcquireItems(*this, {20, 23});
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
}

#include "behaviours/BehObj_HeadTracking.h"

#include "behaviours/BehaviorItems.h"
#include "scene/EngineObject.h"

void BehObj_HeadTracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                               int32_t value) {
    SetDropFlags(*this, {20, 21, 22, 34});
    name = "Tracking";
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
    type = kType;
    AcquireItems(*this, {25, 23});
}

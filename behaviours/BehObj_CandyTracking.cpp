#include "behaviours/BehObj_CandyTracking.h"

#include "behaviours/BehaviorItems.h"
#include "scene/EngineObject.h"

void BehObj_CandyTracking::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    SetDropFlags(*this, {19, 20, 21, 22, 25});
    name = "CandyTracking";
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
    type = kType;
    AcquireItems(*this, {34, 23});
}

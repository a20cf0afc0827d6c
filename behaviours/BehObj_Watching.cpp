#include "behaviours/BehObj_Watching.h"

#include "behaviours/BehaviorItems.h"
#include "scene/EngineObject.h"

void BehObj_Watching::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    SetDropFlags(*this, {19, 20, 22, 34});
    name = "Watch";
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
    type = kType;
    AcquireItems(*this, {21, 23});
}

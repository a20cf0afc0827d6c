#include "behaviours/BehObj_TrackPassPrep.h"

#include "behaviours/BehaviorItems.h"
#include "scene/EngineObject.h"

void BehObj_TrackPassPrep::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                int32_t value) {
    SetDropFlags(*this, {5, 19, 20, 21, 34});
    name = "TrackPassPrep";
    GameBehaviorObject::Init(behaviorOwner, declaration, value);
    type = kType;
    AcquireItems(*this, {22, 23});
}

/*
 * Sets the behaviour up under type 7; on activation the stored event depends on activateAnimation
 * and not on fixed plans.
 */
#include "behaviours/BehObj_OpenAndClose.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_OpenAndClose::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                               int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

void BehObj_OpenAndClose::Activate() {
    StartActivation();
    if (activateAnimation) HandOverStoredEvent();
}

/*
 * Sets the behaviour up under type 3 and activates it without the fixed-plans test that the base
 * Activate makes.
 */
#include "behaviours/BehObj_Fly.h"

#include "behaviours/BehaviorClasses.h"

void BehObj_Fly::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

void BehObj_Fly::Activate() {
    StartActivation();
    HandOverStoredEvent();
}

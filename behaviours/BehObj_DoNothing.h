/*
 * Ties the idle behaviour to type 17, the key its Init passes to set-up.
 */
#pragma once
#include "behaviours/InPlaceBehaviorObject.h"

// Does nothing of its own.
class BehObj_DoNothing : public InPlaceBehaviorObject {
public:
    static constexpr int16_t kType = 17;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

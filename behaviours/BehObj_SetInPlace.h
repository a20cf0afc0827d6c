/*
 * Ties standing still to type 6, the key its Init passes to set-up.
 */
#pragma once
#include "behaviours/InPlaceBehaviorObject.h"

// Stands still.
class BehObj_SetInPlace : public InPlaceBehaviorObject {
public:
    static constexpr int16_t kType = 6;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

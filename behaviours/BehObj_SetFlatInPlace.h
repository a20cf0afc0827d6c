/*
 * Ties the flat pose to type 16, the key its Init passes to set-up.
 */
#pragma once
#include "behaviours/FlatBehaviorObject.h"

// Lies flat where it is.
class BehObj_SetFlatInPlace : public FlatBehaviorObject {
public:
    static constexpr int16_t kType = 16;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

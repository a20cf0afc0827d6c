/*
 * Ties the avoidance behaviour to type 14, the key its Init passes to set-up.
 */
#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Keeps clear of other objects.
class BehObj_Avoidance : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 14;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

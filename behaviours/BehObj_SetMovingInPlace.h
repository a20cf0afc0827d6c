#pragma once
#include "behaviours/FlatBehaviorObject.h"

// Lies flat and keeps its animation and attitude running.
class BehObj_SetMovingInPlace : public FlatBehaviorObject {
public:
    static constexpr int16_t kType = 18;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

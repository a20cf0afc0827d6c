#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Keeps a shared point relative to another object.
class BehObj_UpdateRelativePos : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 15;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Glides as Glide does, but leaves the motion step unwritten.
class BehObj_GlideLCL : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 23;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

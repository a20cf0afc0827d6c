#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Glides on the surface under the plan's own steering.
class BehObj_Glide : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 1;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Glides toward an object, steered at it.
class BehObj_GlideToObject : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 0;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Also clears the owner's facing offset.
    void Activate() override;
};

#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Glides toward a point.
class BehObj_GlideToPosition : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 11;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;

    // The point the owner glides to.
    float targetPoint[3] = {};
};

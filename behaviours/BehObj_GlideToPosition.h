#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Until the class's own items, drop flags and set-up are built, its Init
// only names it and walks the declaration's body.
class BehObj_GlideToPosition : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 11;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;

    // The point the owner glides to.
    float targetPoint[3] = {};
};

/*
 * Ties the rail slide to type 2, the key its Init passes to set-up.
 */
#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Slides along a rail.
class BehObj_RailSlide : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 2;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

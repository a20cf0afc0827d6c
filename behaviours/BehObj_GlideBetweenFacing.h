#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// Glides to a point between two objects while facing a third.
class BehObj_GlideBetweenFacing : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 19;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;

    // The owner glides to B + fraction (A - B) while facing C.
    EngineObject* objectA = nullptr;
    EngineObject* objectB = nullptr;
    EngineObject* objectC = nullptr;
    float fraction = 0.0f;
};

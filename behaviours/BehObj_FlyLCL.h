#pragma once
#include "behaviours/FlightBehaviorObject.h"

// Flies as Fly does, but leaves the motion step unwritten.
class BehObj_FlyLCL : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 24;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Hands the stored event to the animation whether fixed plans are on or not.
    void Activate() override;
};

#pragma once
#include "behaviours/FlightBehaviorObject.h"

// Flies free and bounces off the drome.
class BehObj_Fly : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 3;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Hands the stored event to the animation whether fixed plans are on or not.
    void Activate() override;
};

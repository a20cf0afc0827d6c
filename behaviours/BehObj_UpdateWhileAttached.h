#pragma once
#include "behaviours/FlightBehaviorObject.h"

// Rides on another object.
class BehObj_UpdateWhileAttached : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 5;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Never arms a collision interactor against the object it rides on.
    void SetInteractorsArmed(int32_t armed) override;
};

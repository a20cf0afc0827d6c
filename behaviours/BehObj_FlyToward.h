/*
 * Ties the flight toward a point to type 12, the key its Init uses.
 */
#pragma once
#include "behaviours/FlightBehaviorObject.h"

// Flies toward a point.
class BehObj_FlyToward : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 12;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

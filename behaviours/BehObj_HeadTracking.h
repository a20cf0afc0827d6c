#pragma once
#include "behaviours/FlightBehaviorObject.h"

// A camera behaviour: its positioning item, then the view item.
class BehObj_HeadTracking : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 20;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

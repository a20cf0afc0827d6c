#pragma once
#include "behaviours/FlightBehaviorObject.h"

// Until the class's own items, drop flags and set-up are built, its Init
// only names it and walks the declaration's body.
class BehObj_Watching : public FlightBehaviorObject {
public:
    static constexpr int16_t kType = 9;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

#pragma once
#include "behaviours/InPlaceBehaviorObject.h"

// The coach: runs no items of its own.
class BehObj_CoachTeam : public InPlaceBehaviorObject {
public:
    static constexpr int16_t kType = 21;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

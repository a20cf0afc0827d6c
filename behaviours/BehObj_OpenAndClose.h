#pragma once
#include "behaviours/InPlaceBehaviorObject.h"

// Stands still and plays its animation, for doors and gates.
class BehObj_OpenAndClose : public InPlaceBehaviorObject {
public:
    static constexpr int16_t kType = 7;

    // Re-arms its interactors on the second tick after it becomes current.
    BehObj_OpenAndClose() { reset = 1; }

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Hands the stored event over only when it has an animation to play.
    void Activate() override;
};

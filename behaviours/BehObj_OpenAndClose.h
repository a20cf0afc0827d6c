#pragma once
#include "behaviours/InPlaceBehaviorObject.h"

// Until the class's own items, drop flags and set-up are built, its Init
// only names it and walks the declaration's body.
class BehObj_OpenAndClose : public InPlaceBehaviorObject {
public:
    static constexpr int16_t kType = 7;

    // Re-arms its interactors on the second tick after it becomes current.
    BehObj_OpenAndClose() { reset = 1; }

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
};

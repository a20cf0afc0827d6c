#pragma once
#include "behaviours/SurfaceBehaviorObject.h"

// The human player's dromer, steered by the held keys.
class BehObj_MonitorKeyboard : public SurfaceBehaviorObject {
public:
    static constexpr int16_t kType = 4;

    void Init(EngineObject* behaviorOwner, const PlanInstruction* declaration, int32_t value) override;
    // Under local control the owner also becomes the human player's dromer.
    void Activate() override;
};

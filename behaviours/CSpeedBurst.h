#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs a dromer's speed burst: the owner's speed factor builds up toward the
// peak, holds while the burst reserve lasts, then decays back to 1.
class CSpeedBurst : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 10;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    // Leaves the speed factor at 1.
    void Release() override;

    // Set by the action that starts the burst.
    float peakSpeedFactor = 0.0f;
};

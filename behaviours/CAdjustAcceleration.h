#pragma once
#include "behaviours/AgendaItemBases.h"

// Pushes its owner forward along its heading with the owner's own
// acceleration rate, every tick.
class CAdjustAcceleration : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 4;

    void Process(int32_t arg) override;
    // Keeps the point; the push does not read it.
    void SetPoint(const float* p) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    float point[3] = {};
};

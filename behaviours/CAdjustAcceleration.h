#pragma once
#include "behaviours/AgendaItemBases.h"

// Adjusts its owner's acceleration toward a point.
// Until its own step is built, the item only hands the tick on.
class CAdjustAcceleration : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 4;

    void Process(int32_t arg) override;
    void SetPoint(const float* p) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    float point[3] = {};
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Steers a gliding owner toward a point.
// Until its own step is built, the item only hands the tick on.
class CSteerToPosition : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 5;

    void Process(int32_t arg) override;
    void SetPoint(const float* p) override;
    float* GetPoint() override { return point; }
    void SetTargetObject(int16_t id) override { targetId = id; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    float point[3] = {};
    int16_t targetId = 102;
};

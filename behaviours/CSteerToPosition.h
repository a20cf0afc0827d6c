#pragma once
#include "behaviours/AgendaItemBases.h"

// Steers a gliding owner toward a point, optionally facing an object.
class CSteerToPosition : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 5;

    void Process(int32_t arg) override;
    // The point's x and y, at the owner's surface height there.
    void SetPoint(const float* p) override;
    float* GetPoint() override { return point; }
    // Faces the object and turns the owner toward it at once.
    void SetTargetObject(int16_t id) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    float point[3] = {};
    int16_t targetId = 102;
    EngineObject* target = nullptr;
    uint8_t arrived = 0;
};

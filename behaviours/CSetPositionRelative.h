#pragma once
#include "behaviours/AgendaItemBases.h"

// Keeps a shared target point at a place relative to another object, for
// other items and plans to steer to.
class CSetPositionRelative : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 2;

    void Process(int32_t arg) override;
    void InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                             const PlanInstruction* instruction, uint32_t value) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
    void SetOffset(const float* point);
    // The point to write, its z put at the owner's surface height under it.
    void SetTargetPoint(float* point);
    void SetTarget(int32_t id);

    // Mode 0: on the way from the reference to the centre line; 1: at the
    // offset in the reference's frame.
    static constexpr int16_t kTowardCentre = 0;
    static constexpr int16_t kAtOffset = 1;

    EngineObject* reference = nullptr;
    float* targetPoint = nullptr;
    float offset[3] = {};
    int16_t mode = 0;
};

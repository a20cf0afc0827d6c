#pragma once
#include "behaviours/AgendaItemBases.h"

class BehObj_GlideBetweenFacing;

// Steers toward a point between two objects while facing a third; the
// behaviour that owns it names the three.
class CSteerBetweenFacing : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 6;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    BehObj_GlideBetweenFacing* behaviour = nullptr;
    uint8_t arrived = 0;
};

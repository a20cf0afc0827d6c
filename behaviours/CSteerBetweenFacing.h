#pragma once
#include "behaviours/AgendaItemBases.h"

// Steers toward a point between two objects while facing a third.
// Until its own step is built, the item only hands the tick on.
class CSteerBetweenFacing : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 6;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Each tick, the keyboard device it belongs to delivers the hold events that are due.
class CMonitorHeldKeys : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 30;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

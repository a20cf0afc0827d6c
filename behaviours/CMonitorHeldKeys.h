#pragma once
#include "behaviours/AgendaItemBases.h"

// Sends the commands of keys held long enough; runs on the keyboard device.
class CMonitorHeldKeys : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 30;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns a device's held keys into its dromer's steering.
// Until its own step is built, the item only hands the tick on.
class CMonitorKeys : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 9;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

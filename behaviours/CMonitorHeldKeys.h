#pragma once
#include "behaviours/AgendaItemBases.h"

// Repeats the commands of held keys.
// Until its own step is built, the item only hands the tick on.
class CMonitorHeldKeys : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 30;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

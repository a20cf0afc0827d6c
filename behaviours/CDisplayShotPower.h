#pragma once
#include "behaviours/AgendaItemBases.h"

// Shows the shot-power bar.
// Until its own step is built, the item only hands the tick on.
class CDisplayShotPower : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 28;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Charges the shot power while the shot key is held.
// Until its own step is built, the item only hands the tick on.
class CUpdateShotPower : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 31;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

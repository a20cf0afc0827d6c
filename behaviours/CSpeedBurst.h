#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs a dromer's speed burst.
// Until its own step is built, the item only hands the tick on.
class CSpeedBurst : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 10;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

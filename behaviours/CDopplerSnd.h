#pragma once
#include "behaviours/AgendaItemBases.h"

// Shifts a sound with its owner's speed.
// Until its own step is built, the item only hands the tick on.
class CDopplerSnd : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 26;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Pans a sound with its owner's position.
// Until its own step is built, the item only hands the tick on.
class CPanSound : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 24;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

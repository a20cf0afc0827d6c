#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs the computer side's check decisions.
// Until its own step is built, the item only hands the tick on.
class CCheckAI : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 33;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

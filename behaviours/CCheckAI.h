#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs the computer side's team checks on the first coach; the list ends
// there on both coaches.
class CCheckAI : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 33;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

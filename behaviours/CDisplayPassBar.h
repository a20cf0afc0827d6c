#pragma once
#include "behaviours/AgendaItemBases.h"

// Tells the HUD where the human player's partner stands off the heading.
class CDisplayPassBar : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 29;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

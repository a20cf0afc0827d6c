#pragma once
#include "behaviours/AgendaItemBases.h"

// Shows the head camera's shot power on the HUD every tick it runs.
class CDisplayShotPower : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 28;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

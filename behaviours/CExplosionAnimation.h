#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs an explosion's debris until the last piece has settled, then hides it.
class CExplosionAnimation : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 32;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override { Process(arg); }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

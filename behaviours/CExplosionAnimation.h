#pragma once
#include "behaviours/AgendaItemBases.h"

// Runs an explosion's particles.
// Until its own step is built, the item only hands the tick on.
class CExplosionAnimation : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 32;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

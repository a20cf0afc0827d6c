#pragma once
#include "behaviours/AgendaItemBases.h"

// Steps the owner's animation once a tick.
class CStepAnimation : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 14;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

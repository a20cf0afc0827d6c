#pragma once
#include "behaviours/AgendaItemBases.h"

// Steps its owner's animation.
// Until its own step is built, the item only hands the tick on.
class CStepAnimation : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 14;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

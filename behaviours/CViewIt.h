#pragma once
#include "behaviours/AgendaItemBases.h"

// Updates a camera's view after its move.
// Until its own step is built, the item only hands the tick on.
class CViewIt : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 23;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

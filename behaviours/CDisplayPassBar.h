#pragma once
#include "behaviours/AgendaItemBases.h"

// Shows the pass bar.
// Until its own step is built, the item only hands the tick on.
class CDisplayPassBar : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 29;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

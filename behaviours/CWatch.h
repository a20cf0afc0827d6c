#pragma once
#include "behaviours/AgendaItemBases.h"

// Turns a camera to watch an object.
// Until its own step is built, the item only hands the tick on.
class CWatch : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 21;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

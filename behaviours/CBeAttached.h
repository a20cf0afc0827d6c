#pragma once
#include "behaviours/AgendaItemBases.h"

// Keeps its owner at its holder's attachment point.
// Until its own step is built, the item only hands the tick on.
class CBeAttached : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 0;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

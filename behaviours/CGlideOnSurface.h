#pragma once
#include "behaviours/AgendaItemBases.h"

// Integrates gliding on the arena surface.
// Until its own step is built, the item only hands the tick on.
class CGlideOnSurface : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 11;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

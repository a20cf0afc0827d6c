#pragma once
#include "behaviours/AgendaItemBases.h"

// Flies its owner under gravity and bounces it off surfaces.
// Until its own step is built, the item only hands the tick on.
class CProjectAndBounce : public KindAgendaItem {
public:
    static constexpr int16_t kKind = 13;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

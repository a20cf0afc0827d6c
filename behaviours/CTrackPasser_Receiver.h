#pragma once
#include "behaviours/AgendaItemBases.h"

// Frames a pass between passer and receiver.
// Until its own step is built, the item only hands the tick on.
class CTrackPasser_Receiver : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 22;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

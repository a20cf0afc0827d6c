#pragma once
#include "behaviours/AgendaItemBases.h"

// Moves a camera behind a tracked object.
// Until its own step is built, the item only hands the tick on.
class CTrack : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 19;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;
};

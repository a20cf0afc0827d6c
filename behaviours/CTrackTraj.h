#pragma once
#include "behaviours/AgendaItemBases.h"

// Follows a trajectory with a camera.
// Until its own step is built, the item only hands the tick on.
class CTrackTraj : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 20;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

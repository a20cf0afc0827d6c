#pragma once
#include "behaviours/AgendaItemBases.h"

// Circles a camera around an object.
// Until its own step is built, the item only hands the tick on.
class CCircleTrack : public CameraLiteAgendaItem {
public:
    static constexpr int16_t kKind = 34;

    void Process(int32_t arg) override;
    void ProcessRemote(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Keeps the head camera at its dromer's head.
// Until its own step is built, the item only hands the tick on.
class CHeadTrack : public CameraLiteAgendaItem {
public:
    static constexpr int16_t kKind = 25;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// Holds a camera at a fixed offset from the human player's dromer, looking at it.
class CCircleTrack : public CameraLiteAgendaItem {
public:
    static constexpr int16_t kKind = 34;

    void Process(int32_t arg) override;
    // Only the remote-control state reaches it, and that state never occurs.
    void ProcessRemote(int32_t arg) override { (void)arg; }
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

#pragma once
#include "behaviours/AgendaItemBases.h"

// The head camera: rides on the tracked dromer's head and, while the view
// mode is on, lets the player steer the shot reticle.
class CHeadTrack : public CameraLiteAgendaItem {
public:
    static constexpr int16_t kKind = 25;
    // The model component the camera rides on.
    static constexpr int kHeadComponent = 9;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
};

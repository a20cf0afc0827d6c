#pragma once
#include "behaviours/AgendaItemBases.h"
#include "geometry/Vec3.h"

// Frames a pass: the camera behind the passer (the tracked object), looking
// toward the receiver (the look-at object).
class CTrackPasser_Receiver : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 22;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    // The velocity of the object tracked in the last Process of any item of the class.
    static Vec3 s_previousVelocity;
    static bool s_previousVelocitySet;

    Vec3* receiver = nullptr;
    Vec3* position = nullptr;
    Vec3* heading = nullptr;
    Vec3* velocity = nullptr;
    Vec3* acceleration = nullptr;
};

#pragma once
#include "behaviours/AgendaItemBases.h"
#include "geometry/Vec3.h"

// The chase camera: behind the tracked object, turning toward it after every
// change of target.
class CTrack : public ReleasingAgendaItem {
public:
    static constexpr int16_t kKind = 19;

    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;
    void Release() override;

    Vec3* position = nullptr;
    Vec3* heading = nullptr;
    Vec3* velocity = nullptr;
    Vec3* acceleration = nullptr;
    int16_t transition = 0;  // ticks left of a change of tracked object
    uint8_t turnStarted = 0;
    uint8_t settle = 0;
    Vec3 savedDirection;
};

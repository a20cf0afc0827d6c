#pragma once
#include <memory>

#include "behaviours/AgendaItemBases.h"
#include "geometry/ProfileCurve.h"
#include "geometry/Vec3.h"

// Moves a camera along a scripted path (a curve round the drome, a line
// across it, or held still) while it watches a second object.
class CTrackTraj : public BaseResetAgendaItem {
public:
    static constexpr int16_t kKind = 20;
    static constexpr int32_t kCurve = 0, kLine = 1, kHold = 2;

    CTrackTraj();
    void Process(int32_t arg) override;
    void Init(EngineObject* itemOwner, GameBehaviorObject* behavior) override;

    void SetLinePath();
    void SetArenaOrbit();
    void SetOrbit(float p, float q);
    void SetPathPosition(uint32_t n) { pathPosition = static_cast<float>(n); }

    std::unique_ptr<ProfileCurve> curve;
    Vec3 point;
    // Until a plan sets a path the camera holds still.
    int32_t pathMode = kHold;
    float pathPosition = 0.0f;
};

/*
 * Each tick places a goal on the line between two objects named by the behaviour, brakes the owner
 * when it is close and pushes it toward the goal, turning its heading angle to a third object if
 * there is one. Without a behaviour of the right type or either end object, the tick is only
 * passed on.
 */
#include "behaviours/CSteerBetweenFacing.h"

#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/MotionSupport.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {
constexpr int kMessageFarOff = 70;
constexpr int kFarOffValue = 150;
}  // namespace

void CSteerBetweenFacing::Process(int32_t arg) {
    SurfaceMotion* m = MotionOf(owner);
    BehObj_GlideBetweenFacing* b = behaviour;
    if (m && b && b->objectA && b->objectB) {
        const float t = TickTime();
        const float gain = 0.12f * SteeringRating(owner) + 0.2f;
        const Vec3 pa = PositionOf(b->objectA);
        const Vec3 pb = PositionOf(b->objectB);
        // A fraction of 0 gives objectB's position and 1 gives objectA's; 0.25 lies a quarter of
        // the way from B to A.
        Vec3 d = Sub(Plus(pb, Mul(Sub(pa, pb), b->fraction)), m->position);
        // Along the arena the spot may be far off before it counts.
        d.y *= 0.2f;
        // With y already scaled, a gap of 50 along y alone counts as 10 and is inside.
        const float distance = Length(d);
        const bool inside = distance < 15.0f;
        if (inside && m->speed > 0.1f) m->accelerationVector = Mul(m->velocity, -10.0f * t * t);
        MarkArrival(owner, inside, arrived);
        if (distance > 40.0f) Post(owner, kMessageFarOff, kFarOffValue);
        if (b->objectC) m->headingAngle = FacingOffsetToward(*m, PositionOf(b->objectC));
        PushTowardGoal(*m, d, gain);
    }
    if (next) next->Process(arg);
}

void CSteerBetweenFacing::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    InitCommon(kKind, itemOwner);
    behaviour = dynamic_cast<BehObj_GlideBetweenFacing*>(behavior);
    arrived = 0;
}

void CSteerBetweenFacing::Release() {
    // An item already released must not clear a facing set since by something else.
    if (SurfaceMotion* m = released ? nullptr : MotionOf(owner)) m->headingAngle = 0.0f;
    behaviour = nullptr;
    arrived = 0;
    ReleaseToPool();
}

/*
 * Sets the owner's braking, facing and push toward a stored point each tick. SetPoint and
 * SetTargetObject supply the point and an optional object to face. Init clears the object but
 * leaves the point as it was, so each new use needs its own SetPoint.
 */
#include "behaviours/CSteerToPosition.h"

#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {
// The plan flag that also blocks damage.
constexpr int kFlagXSlot = 2;

bool HasFlagX(EngineObject* owner) {
    const PlayerObject* player = AsPlayer(owner);
    return player && player->stateValues[kFlagXSlot] != 0;
}
}  // namespace

void CSteerToPosition::Process(int32_t arg) {
    if (SurfaceMotion* m = MotionOf(owner)) {
        const float t = TickTime();
        const float rho = SteeringRandomFactor();
        const float gain = rho * (1.5f + 0.1f * SteeringRating(owner)) * 40.0f * t * t;
        const Vec3 d = Sub(Vec3{point[0], point[1], point[2]}, m->position);
        const float distance = Length(d);
        const float c = FlatCosine(m->heading, d);
        // Turned well away from the point, the owner brakes harder the further off it faces: the
        // factor (c - 2) * 4 is -5.6 near c = 0.6 and -12 at c = -1.
        if (c < 0.6f) {
            // Brakes on the approach when the speed is high for the distance left. With t = 0.05
            // and a distance of 20, that means a speed above 0.5.
            m->accelerationVector = Mul(m->velocity, (c - 2.0f) * 4.0f * m->speed * t * t);
        } else if ((owner->GetId() > 3 || HasFlagX(owner)) && 2.0f * m->speed > distance * t) {
            m->accelerationVector = Plus(m->accelerationVector, Mul(m->velocity, -6.0f * m->speed * t * t));
        }
        const bool inside = distance < 15.0f;
        // Replaces whatever brake was picked above.
        if (inside) m->accelerationVector = Mul(m->velocity, -15.0f * t * t);
        MarkArrival(owner, inside, arrived);
        if (target) m->headingAngle = FacingOffsetToward(*m, PositionOf(target));
        PushTowardGoal(*m, d, gain);
    }
    if (next) next->Process(arg);
}

void CSteerToPosition::SetPoint(const float* p) {
    if (!p) return;
    point[0] = p[0];
    point[1] = p[1];
    const SurfaceMotion* m = MotionOf(owner);
    // The caller's z counts only when the owner has no motion record or no surface.
    point[2] = m && m->surface ? m->surface->SurfaceHeight(p[0], p[1]) : p[2];
    arrived = 0;
}

void CSteerToPosition::SetTargetObject(int16_t id) {
    targetId = id;
    target = ObjectById(id);
    SurfaceMotion* m = MotionOf(owner);
    if (target && m) AimAt(*m, PositionOf(target));
}

void CSteerToPosition::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    targetId = 102;
    target = nullptr;
    arrived = 0;
}

void CSteerToPosition::Release() {
    if (SurfaceMotion* m = released ? nullptr : MotionOf(owner)) m->headingAngle = 0.0f;
    targetId = 102;
    target = nullptr;
    ReleaseToPool();
}

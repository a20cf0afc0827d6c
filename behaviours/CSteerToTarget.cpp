/*
 * Chases a target object: each tick works out a goal at or ahead of it, brakes when the owner
 * faces away or is close, and pushes it on. Init clears the target, so SetTarget has to come after
 * it. Unless both objects have motion, the tick is only passed on.
 */
#include "behaviours/CSteerToTarget.h"

#include <algorithm>

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

void CSteerToTarget::Process(int32_t arg) {
    SurfaceMotion* m = MotionOf(owner);
    SurfaceMotion* tm = MotionOf(target);
    if (m && tm) {
        const float t = TickTime();
        const float rho = SteeringRandomFactor();
        const int id = owner->GetId();
        const float r3 = SteeringRating(owner);
        // Ids up to 3 use their own rating, 4 and 5 ten times theirs, and the rest a fixed 50,
        // which makes the bracket below 6.5.
        const float r = id <= 3 ? r3 : id <= 5 ? 10.0f * r3 : 50.0f;
        const float gain = rho * (1.5f + 0.1f * r) * 40.0f * t * t;

        const Vec3 direct = Sub(PositionOf(target), m->position);
        Vec3 d = direct;
        float reach;
        if (tm->speed / t > 3.0f) {
            const float k = Dot(d, d) * 0.005f;
            // There is no lead within about 17 units; beyond that it grows to at most five
            // velocities. At distance 20, k is 2 and the goal moves two velocities ahead.
            const float lead = k < 1.5f ? 0.0f : std::min(5.0f, k);
            d = Plus(d, Mul(tm->velocity, lead));
            reach = 25.0f;
        } else {
            reach = target->GetId() == kRokId ? 2.0f : 50.0f;
        }
        const float c = FlatCosine(m->heading, direct);
        if (c < 0.75f && tm->speed / t > 5.0f)
            m->accelerationVector = Mul(m->velocity, (c - 2.0f) * 6.0f * m->speed * t * t);
        // reach is compared with a squared length, so 25 means 5 units and 50 about 7.
        const bool inside = Dot(d, d) < reach;
        if (inside) m->accelerationVector = Sub(m->accelerationVector, Mul(m->velocity, 0.15f));
        MarkArrival(owner, inside, arrived);
        PushTowardGoal(*m, d, gain);
    }
    if (next) next->Process(arg);
}

void CSteerToTarget::SetTarget(int32_t id) {
    target = ObjectById(id);
    arrived = 0;
}

void CSteerToTarget::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    target = nullptr;
    arrived = 0;
}

void CSteerToTarget::Release() {
    target = nullptr;
    arrived = 0;
    ReleaseToPool();
}

/*
 * Flies the owner straight at a spot ahead of the target and handles the tick on which it gets
 * there. Velocity here is distance per tick, so a step adds it to the position directly, while
 * glideVelocity is the same motion divided by the tick time. Release clears the target, so it has
 * to be set again before the next flight.
 */
#include "behaviours/CSteerToward.h"

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {
constexpr float kCatchDistance = 6.0f;
constexpr int kHandComponent = 15;
constexpr int kMessageCaughtByObject = 68;
constexpr int kMessageCaught = 21;
}  // namespace

void CSteerToward::Process(int32_t arg) {
    SurfaceMotion* m = MotionOf(owner);
    SurfaceMotion* tm = MotionOf(target);
    if (!m || !tm) {
        if (next) next->Process(arg);
        return;
    }
    const Vec3 aim = Plus(tm->position, Mul(tm->heading, 6.0f));
    const Vec3 d = Sub(aim, m->position);
    if (Length(d) < kCatchDistance) {
        const int targetId = target->GetId();
        // For ids from 6 up only the message goes out; the owner keeps its position and velocity.
        if (targetId >= 6) {
            Post(owner, kMessageCaughtByObject);
        } else {
            // The offset is in the hand component's own space and becomes a world position below.
            const Vec3 grip{0.0f, 0.25f, 0.0f};
            if (const TransformObject* hand = target->ComponentWorldTransform(kHandComponent)) {
                hand->TransformPoint(&grip, &m->position);
            } else {
                m->position = tm->position;
            }
            // The catcher's motion is taken over before glideVelocity is worked out, so that the
            // two match.
            m->velocity = tm->velocity;
            m->heading = tm->heading;
            m->speed = tm->speed;
            Post(owner, kMessageCaught, targetId);
        }
        // The shipped plans step the rest of the list twice on a catch tick.
        if (!FixedPlansEnabled() && next) next->Process(arg);
    } else {
        m->velocity = Mul(Unit(d), m->speed);
        m->position = Plus(m->position, m->velocity);
    }
    m->glideVelocity = Mul(m->velocity, 1.0f / TickTime());
    if (next) next->Process(arg);
}

void CSteerToward::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CSteerToward::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSteerToward::Release() {
    target = nullptr;
    ReleaseToPool();
}

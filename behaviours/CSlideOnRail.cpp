/*
 * Carries the owner one step along an ellipse sized from the arena ellipsoid each tick, then
 * derives heading, velocity and glide velocity from the step just taken, before the next agenda
 * item runs. Remote ticks are only passed on.
 */
#include "behaviours/CSlideOnRail.h"

#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

CSlideOnRail::CSlideOnRail() {
    curve.SetEllipse(g_ArenaEllipsoid.a, g_ArenaEllipsoid.b);
}

void CSlideOnRail::Process(int32_t arg) {
    if (SurfaceMotion* m = MotionOf(owner)) {
        m->surfaceNormal = Vec3{0.0f, 0.0f, 1.0f};
        m->previousPosition = m->position;
        curve.Advance(&m->position, &m->velocity);
        // Set before the heading is taken, so a height written by the curve never reaches it.
        m->position.z = -1.0f;
        m->heading = Unit(Sub(m->position, m->previousPosition));
        // The sliding speed is the record's own; the rail never changes it.
        m->velocity = Mul(m->heading, m->speed);
        m->glideVelocity = Mul(m->velocity, 1.0f / TickTime());
    }
    if (next) next->Process(arg);
}

void CSlideOnRail::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CSlideOnRail::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CSlideOnRail::Release() {
    ReleaseToPool();
}

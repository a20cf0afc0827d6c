/*
 * Places the owner at its attachment point on the holder each tick and derives velocity, speed and
 * heading from the distance moved. Local and remote ticks share Step, which runs before the next
 * item so that later items see the new position.
 */
#include "behaviours/CBeAttached.h"

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/ObjectDef.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

void CBeAttached::Step() {
    SurfaceMotion* m = MotionOf(owner);
    if (!m) return;
    m->previousPosition = m->position;
    attachment = m->attachment;
    EngineObject* holder = attachment ? ObjectById(attachment->ownerWord) : nullptr;
    if (holder && attachment->transform) {
        // The holder's transform must be current before the point is taken from it, or the owner
        // would trail behind.
        if (!(holder->GetFlags() & kFlagTransformUpdated)) holder->UpdateTransformAtLod();
        const Vec3 offset{attachment->x, attachment->y, attachment->z};
        attachment->transform->TransformPoint(&offset, &m->position);
    }
    m->velocity = Sub(m->position, m->previousPosition);
    m->speed = Length(m->velocity);
    // Below this speed the old heading stays, which also avoids dividing by zero when the owner
    // has not moved.
    if (m->speed > 0.001f) m->heading = Mul(m->velocity, 1.0f / m->speed);
    m->glideVelocity = Mul(m->velocity, 1.0f / TickTime());
}

void CBeAttached::Process(int32_t arg) {
    Step();
    if (next) next->Process(arg);
}

void CBeAttached::ProcessRemote(int32_t arg) {
    Step();
    if (next) next->ProcessRemote(arg);
}

void CBeAttached::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    attachment = nullptr;
}

void CBeAttached::Release() {
    attachment = nullptr;
    ReleaseToPool();
}

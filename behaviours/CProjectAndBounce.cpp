/*
 * Moves the owner by one fall step per tick and bounces it off the arena ellipsoid. From z = 0 up,
 * the rim acts as an upright wall; below that, the move is cut at the hit, bounced, and the rest
 * of the tick is flown from there. Afterwards the speed is capped and the surface normal is taken
 * anew from the arena at the final position.
 */
#include "behaviours/CProjectAndBounce.h"

#include <cmath>

#include "app/core/AppContext.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {

constexpr int kMessageBounced = 58;
constexpr int kMessageLeftShell = 10;
constexpr float kLaunchClimb = 80.0f;

const Vec3& NormalOrFatal(const CollisionShape& shape, const Vec3& p, const char* message) {
    const Vec3* n = shape.SurfaceNormal(p);
    if (!n) g_AppContext.ReportError("%s", message);
    return *n;
}

// The part of the tick's move that lay before the hit, on the first axis that moved.
float FractionBefore(const Vec3& hit, const Vec3& from, const Vec3& to) {
    const float moved[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float before[3] = {hit.x - from.x, hit.y - from.y, hit.z - from.z};
    for (int i = 0; i < 3; ++i) {
        if (moved[i] != 0.0f) return std::fabs(before[i] / moved[i]);
    }
    return 0.0f;
}

}  // namespace

void CProjectAndBounce::Process(int32_t arg) {
    Step();
    if (next) next->Process(arg);
}

void CProjectAndBounce::ProcessRemote(int32_t arg) {
    // With lcl set a remote tick runs as a local one, so the items after this one get Process as
    // well.
    if (lcl) {
        Process(arg);
        return;
    }
    if (next) next->ProcessRemote(arg);
}

void CProjectAndBounce::Step() {
    SurfaceMotion* m = MotionOf(owner);
    if (!m) return;
    m->FallStep();
    const auto* ellipsoid = dynamic_cast<const CollisionEllipsoid*>(shape);
    // Any other surface is replaced by the arena ellipsoid, in the motion too, since the tests
    // below need the half-axes.
    if (!ellipsoid || shape->kind != CollisionShape::kEllipsoid) {
        ellipsoid = &g_ArenaEllipsoid;
        shape = m->surface = &g_ArenaEllipsoid;
    }
    const CollisionEllipsoid& s = *ellipsoid;
    Vec3& p = m->position;
    if (p.z >= 0.0f) {
        // Outside the rim ellipse the sum exceeds 1: with a = 100 and b = 50, the point (80, 40)
        // gives 0.64 + 0.64 = 1.28.
        if (p.x * p.x / (s.a * s.a) + p.y * p.y / (s.b * s.b) > 1.0f) {
            // Past the rim the wall is vertical: only the horizontal motion bounces.
            Vec3 rim;
            s.ProjectToRim(p, &rim);
            rim.z = 0.0f;
            m->surfaceNormal = NormalOrFatal(s, rim, "BAD SURFACE NORMAL - ProjectAndBounce.");
            // Saved before Bounce works on the velocity and put back after it; only x and y of the
            // position move to the rim.
            const float climb = m->velocity.z;
            m->Bounce();
            p.x = rim.x;
            p.y = rim.y;
            m->velocity.z = climb;
        }
    } else if (!s.Contains(p)) {
        Vec3 nearHit, farHit;
        const Vec3 origin{};
        // If the tick's own path gives no hit, the line from the arena's centre to p is tried: the
        // centre is inside and p is outside, so that line crosses the wall.
        const bool found = s.IntersectSegment(m->previousPosition, p, &nearHit, &farHit) == 1 ||
                           s.IntersectSegment(origin, p, &nearHit, &farHit) == 1;
        // Without a hit the flight goes on unbounced rather than from an undefined point.
        if (found) {
            const Vec3 hit = *NearerPoint(&p, &nearHit, &farHit);
            if (hit.z > p.z) p = Vec3{hit.x, hit.y, hit.z + 1.0f};
            m->surfaceNormal = NormalOrFatal(s, hit, "BAD SURFACE NORMAL - CProjectAndBounce::Process().");
            m->Bounce();
            const float f = FractionBefore(hit, m->previousPosition, p);
            p = hit;
            // Flies what is left of the tick with the bounced velocity: if 0.4 of the move lay
            // before the hit, the owner restarts at the hit and falls for the other 0.6.
            m->FallStepScaled(1.0f - f);
            if (s.Contains(p) || p.z >= 0.0f) {
                Post(owner, kMessageBounced);
            } else {
                m->accelerationVector = Vec3{};
                Post(owner, kMessageLeftShell);
            }
        }
    }
    m->speed = Length(m->velocity);
    // The cap is twice the speed limit, and a capped velocity is rebuilt along the heading. With
    // the fixed plans a limit of 0 means no cap.
    const float cap = 2.0f * m->speedLimit;
    if (!(FixedPlansEnabled() && cap == 0.0f) && m->speed > cap) {
        m->speed = cap;
        m->velocity = Mul(m->heading, cap);
    }
    // Velocity is per tick, glideVelocity per second: at a tick time of 0.05, 2 units per tick
    // become 40.
    if (!lcl) m->glideVelocity = Mul(m->velocity, 1.0f / TickTime());
    if (const Vec3* n = g_ArenaEllipsoid.SurfaceNormal(p)) {
        m->surfaceNormal = *n;
        m->surface = &g_ArenaEllipsoid;
    }
}

void CProjectAndBounce::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    lcl = 0;
    SurfaceMotion* m = MotionOf(itemOwner);
    shape = m ? m->surface : nullptr;
    if (!m) return;
    // At a tick time of 0.05 a climb above 4 is cut to 4 with the fixed plans and set to 1600 with
    // the shipped ones.
    const float t = TickTime();
    // The shipped plans launch at 80 / T: the fixed ones keep the climb per tick.
    if (m->velocity.z > kLaunchClimb * t)
        m->velocity.z = FixedPlansEnabled() ? kLaunchClimb * t : kLaunchClimb / t;
}

void CProjectAndBounce::Release() {
    shape = nullptr;
    ReleaseToPool();
}

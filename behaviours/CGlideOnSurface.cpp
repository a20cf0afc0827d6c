/*
 * Moves the owner one tick along its surface. Last tick's velocity, dropped back onto the surface,
 * gives the new position; the distance moved plus the summed pushes gives the new velocity, which
 * slope, speed cap and friction then change. Velocities and speeds are per tick, and perSecond
 * converts them for thresholds and for glideVelocity. Items that push the owner add to
 * accelerationVector or sideForce, which are cleared here, so a push lasts one step.
 */
#include "behaviours/CGlideOnSurface.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/Preferences.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/CRelaxYaw.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "plans/base/PlanRuntime.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {

constexpr int kMessageOffFloor = 9;
constexpr int kMessageSlowGlide = 94;

bool IsSkaterOrGoalie(int id) {
    return id < 6;
}

bool IsSlowGlider(int id) {
    return id < 6 || (id >= 94 && id <= 101);
}

// A turn of 90 degrees or more: a relaxing yaw from the new heading back to the old.
void AddRelaxYaw(EngineObject* owner, float d, const Vec3& heading, const Vec3& previous) {
    AgendaItemPool* pool = FindAgendaPool(CRelaxYaw::kKind);
    if (!pool) return;
    auto* relax = static_cast<CRelaxYaw*>(pool->Acquire());
    PlanRuntime* plan = owner->GetPlanRuntime();
    relax->Init(owner, plan ? plan->currentBehavior : nullptr);
    // Rounding can carry the dot product of two unit vectors just past 1 or -1, where acos has no
    // result. A dot of -0.5 gives 120 degrees, and the sign says on which side the old heading
    // lies.
    const float a = std::acos(std::clamp(d, -1.0f, 1.0f));
    relax->turnAngle = CrossZ(heading, previous) > 0.0f ? a : -a;
    relax->Add();
}

}  // namespace

void CGlideOnSurface::Process(int32_t arg) {
    Step();
    if (next) next->Process(arg);
}

void CGlideOnSurface::ProcessRemote(int32_t arg) {
    // With lcl set, a remote tick becomes a full local one, and the following items get Process
    // instead of ProcessRemote.
    if (lcl) {
        Process(arg);
        return;
    }
    if (next) next->ProcessRemote(arg);
}

void CGlideOnSurface::Step() {
    SurfaceMotion* m = MotionOf(owner);
    if (!m) return;
    const float t = TickTime();
    const float perSecond = 1.0f / t;
    shape = m->surface;
    m->previousPosition = m->position;
    m->travelDirection = m->heading;
    const Vec3 startNormal = m->surfaceNormal;
    const Vec3 lastVelocity = m->velocity;

    // Full friction holds the owner in place: the position is not touched, the heading comes from
    // the orientation matrix, and the pushes gathered so far are dropped.
    if (m->friction >= 1.0f) {
        const float* o = owner->GetOrientation()->GetMatrix();
        m->heading = Vec3{o[1], o[5], o[9]};
        m->velocity = Mul(m->heading, 0.01f);
        m->accelerationVector = Vec3{};
        m->sideForce = Vec3{};
    } else {
        const Vec3 dropped = Plus(m->previousPosition, m->velocity);
        Vec3 hit;
        // Without a hit the position stays as it was, so the velocity below is built from the
        // pushes alone.
        if (shape && shape->IntersectLine(startNormal, dropped, &hit) == 1) m->position = hit;

        Vec3 v = Plus(Plus(Sub(m->position, m->previousPosition), m->accelerationVector), m->sideForce);
        m->speed = Length(v);
        // At or below 0.001 units per second the motion gives no usable direction, so a heading
        // that is not zero is kept.
        if (m->speed * perSecond > 0.001f) {
            m->heading = Mul(v, 1.0f / m->speed);
        } else if (Length(m->heading) == 0.0f) {
            if (Length(m->travelDirection) != 0.0f) {
                m->heading = m->travelDirection;
            } else {
                NormalizedCopy(&m->position, &m->heading);
            }
        }

        const Vec3* n = shape ? shape->SurfaceNormal(m->position) : nullptr;
        if (!n) g_AppContext.ReportError("BAD SURFACE NORMAL - InitOnSurface B.");
        const Vec3 normal = *n;
        m->surfaceNormal = normal;
        if (m->position.z > 0.0f) Post(owner, kMessageOffFloor);

        // This is the part of gravity that runs along the surface, for a unit normal. A level
        // normal (0, 0, 1) gives zero, and (0.6, 0, 0.8) gives (0.48, 0, -0.36) times gravity.
        Vec3 slope =
            Mul(Vec3{normal.x * normal.z, normal.y * normal.z, -(normal.x * normal.x + normal.y * normal.y)},
                m->gravity);
        const int id = owner->GetId();
        const bool dromer = IsSkaterOrGoalie(id);
        if (dromer) {
            // A dromer only loses speed uphill; it never drifts sideways or down.
            const float k = Dot(slope, m->heading);
            slope = k < 0.0f ? Mul(m->heading, k) : Vec3{};
        }
        // The speed friction takes in one tick; it shrinks with normal.z as the surface gets
        // steeper.
        const float loss = 24.0f * m->friction * m->gravity * t * normal.z;

        // Slow gliders skip the slope altogether, so they do not creep downhill. Without control
        // input, one that keeps its direction posts the slow-glide message, while a dromer that
        // has turned 90 degrees or more gets the relaxing yaw.
        if (m->speed * perSecond < 30.0f && IsSlowGlider(id)) {
            if (m->controlFlags == 0) {
                const float d = Dot(m->travelDirection, m->heading);
                if (d > 0.0f) {
                    Post(owner, kMessageSlowGlide);
                } else if (dromer) {
                    AddRelaxYaw(owner, d, m->heading, m->travelDirection);
                }
            }
        } else {
            v = Plus(v, slope);
        }
        m->accelerationVector = Vec3{};
        m->sideForce = Vec3{};

        float rating = 1.0f;
        const PlayerObject* player = owner->GetTypeCode() == 1 && dromer ? owner->AsPlayerObject() : nullptr;
        // A scaled rating of 7 gives 0.65 + 0.35 = 1, each point less lowers the cap by 0.05, and
        // holding the rok takes off another tenth.
        if (player) rating = 0.65f + 0.05f * GetScaledRating(player->ratings, 4);
        const float holding = RokHolderId() == id ? 0.9f : 1.0f;
        // The steering scale counts only while the position is not above zero height.
        const float burst = m->position.z > 0.0f ? 1.0f : m->steeringScale;
        const float cap = rating * m->speedLimit * holding * burst * g_PhysicsTuning[2];
        // The speed compared here was measured before the slope was added. With a cap of 2 and a
        // loss of 0.1, a speed of 2.5 becomes 2 while the velocity gets length 1.9.
        if (m->speed > cap) {
            m->heading = Unit(v);
            m->speed = cap;
            v = Mul(m->heading, cap - loss);
        } else if (m->speed >= loss) {
            const Vec3 w = Sub(v, Mul(m->heading, loss));
            // A negative dot product with last tick's velocity means the motion would reverse.
            // Owners that do not stop here keep v without the friction loss.
            if (Dot(w, lastVelocity) < 0.0f) {
                // Friction would turn the motion round: a dromer stops dead instead.
                if (dromer && m->controlFlags == 0) {
                    Post(owner, kMessageSlowGlide);
                    v = Vec3{};
                }
            } else {
                v = w;
            }
        }
        m->velocity = v;

        const std::array<float, 3> world = owner->GetWorldPosition();
        const Vec3 w{world[0], world[1], world[2]};
        Vec3 contact = startNormal;
        // Where the arena ellipsoid has a normal for the world position it becomes the owner's
        // surface for the next tick; otherwise the normal from the start of this tick is used
        // below.
        if (const Vec3* arena = g_ArenaEllipsoid.SurfaceNormal(w)) {
            contact = *arena;
            m->surfaceNormal = contact;
            m->surface = &g_ArenaEllipsoid;
        }
        // Taking out the part along the normal keeps the heading tangent to the surface.
        m->heading = Unit(Sub(m->heading, Mul(contact, Dot(m->heading, contact))));
    }
    // With lcl set, glideVelocity keeps the value it had.
    if (!lcl) m->glideVelocity = Mul(m->velocity, perSecond);
}

void CGlideOnSurface::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = MotionOf(itemOwner);
    shape = m ? m->surface : nullptr;
    lcl = 0;
}

void CGlideOnSurface::Release() {
    shape = nullptr;
    ReleaseToPool();
}

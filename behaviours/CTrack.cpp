/*
 * Moves the chase camera by writing straight into the owner's motion record through pointers taken
 * in Init. Process first notices a change of target, then springs the camera to its follow
 * distance, adds a pull to a spot behind the target unless a transition, rail slide or flight is
 * on, and last turns the heading. transition counts a change down, and settle holds back the hard
 * correction until the camera is near its line. Release drops the pointers, so Init must run again
 * before the next Process.
 */
#include "behaviours/CTrack.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "behaviours/BehObj_Fly.h"
#include "behaviours/BehObj_FlyToward.h"
#include "behaviours/BehObj_RailSlide.h"
#include "behaviours/CameraItemSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

namespace {

constexpr float kTwoPi = 6.28318531f;

int16_t BehaviourType(EngineObject* object) {
    PlanRuntime* plan = object->GetPlanRuntime();
    return plan && plan->currentBehavior ? plan->currentBehavior->type : -1;
}

void Limit(Vec3& v, float limit) {
    const float l = Length(v);
    if (l > limit) v = Scaled(v, limit / l);
}

// The angle of a horizontal unit vector in [0, 2 pi).
float AngleOf(const Vec3& c) {
    const float a = std::acos(std::clamp(c.x, -1.0f, 1.0f));
    return c.y < 0.0f ? kTwoPi - a : a;
}

Vec3 Horizontal(const Vec3& v) {
    return Unit({v.x, v.y, 0.0f});
}

}  // namespace

void CTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = itemOwner->GetMotion();
    position = &m->position;
    heading = &m->heading;
    velocity = &m->velocity;
    acceleration = &m->accelerationVector;
    transition = 0;
    if (CameraObject* camera = AsCamera(itemOwner))
        if (EngineObject* tracked = camera->GetTrackedObject()) tracked->SetFlags(tracked->GetFlags() | 1u);
}

void CTrack::Release() {
    if (released) return;
    position = heading = velocity = acceleration = nullptr;
    ReleaseToPool();
}

void CTrack::Process(int32_t arg) {
    CameraObject* camera = AsCamera(owner);
    Sceneman* scene = TheSceneman();
    if (!camera || !scene) {
        if (next) next->Process(arg);
        return;
    }
    // The speed cap for one tick: 50 times a tick time of 0.05 gives 2.5.
    const float limit = 50.0f * MatchTickTime();
    EngineObject* target = camera->GetTrackedObject();
    if (!target) g_AppContext.ReportError("CTrack::Process(): Null pointer for model to track\n");

    EngineObject* previous = camera->GetPreviousTrackedObject();
    if (!previous || previous != target) {
        // The first target gets one and a half seconds of ticks, a later one three quarters of a
        // second but at least 10 ticks. At 20 ticks a second that is 30 and 15.
        transition = !previous ? static_cast<int16_t>(1.5f * MatchTickRate())
                               : static_cast<int16_t>(std::max(10.0f, 0.75f * MatchTickRate()));
        turnStarted = 0;
        settle = 1;
    }
    camera->SetPreviousTrackedObject(target);

    SurfaceMotion& tm = *target->GetMotion();
    Vec3 P;
    if (!IsDromer(target)) {
        const bool attached = tm.attachment && tm.attachment->ownerWord < 6;
        // An object that is attached to an owner below 6, or is not flying toward something, hands
        // tracking over to HumanDromer. This tick still uses the old target; the change is noticed
        // on the next one.
        if (attached || BehaviourType(target) != BehObj_FlyToward::kType) {
            camera->SetTrackedObject(HumanDromer(*scene));
            camera->SetLookAtObject(nullptr);
        }
        P = tm.position;
    } else {
        P = TargetPosition(target);
    }

    Vec3& C = *position;
    Vec3& V = *velocity;
    Vec3& A = *acceleration;
    const float follow = camera->trackDistance;
    const Vec3 look = Unit(Sum(Diff(P, C), {0.0f, 0.0f, g_CameraLookHeight}));
    Vec3 pull = Sum(Diff(P, C), {0.0f, 0.0f, g_CameraAimHeight});
    const float L = Length(pull);
    pull = Unit(pull);
    float k = 1.5f * (L - follow);
    // Too close is corrected twice as hard as too far: with follow at 10, a length of 12 gives 3
    // and a length of 8 gives -6.
    if (k <= 0.0f) k *= 2.0f;
    A = Scaled(pull, k);

    Vec3 G = tm.heading;
    // Turns the heading by the facing offset, so the camera gets behind where the target faces and
    // not where it glides.
    if (std::fabs(tm.headingAngle) > 0.1f) {
        const float a = tm.headingAngle, c = std::cos(a), s = std::sin(a);
        G = {G.x * c - G.y * s, G.x * s + G.y * c, G.z};
    }

    const int16_t type = BehaviourType(target);
    if (type == BehObj_RailSlide::kType || type == BehObj_Fly::kType || transition != 0) {
        V = Sum(V, Diff(A, Scaled(V, 0.6f)));
        Limit(V, limit);
        C = Sum(C, V);
        KeepInside(C);
        if (transition != 0) {
            --transition;
            settle = 1;
        }
    } else {
        Vec3 D = Diff(P, Scaled(G, follow));
        KeepInside(D);
        const Vec3 E = Diff(D, C);
        if (g_CameraChaseVariant == 0) {
            V = Sum(Sum(V, Diff(A, Scaled(V, 0.6f))), Scaled(E, g_CameraPullGain));
            Limit(V, limit);
        } else {
            // Here the pull comes in after the first cap and may raise the speed to 2.5 times it;
            // the other variant caps spring and pull together.
            V = Sum(V, Diff(A, Scaled(V, 0.6f)));
            Limit(V, limit);
            V = Sum(V, Scaled(E, g_CameraPullGain));
            Limit(V, 2.5f * limit);
        }
        C = Sum(C, V);
        if (IsDromer(target)) {
            if (auto* player = dynamic_cast<PlayerObject*>(target); player && player->markerValue != 0)
                settle = 1;
            float w;
            // w is the distance, seen from above, from the camera to the line through D and P. A
            // line of constant x has no slope, so the plain x difference serves there.
            if (std::fabs(D.x - P.x) < 1e-6f) {
                w = std::fabs(C.x - D.x);
            } else {
                const float m = (D.y - P.y) / (D.x - P.x);
                const float h = std::hypot(D.x - P.x, D.y - P.y);
                w = std::cos(std::asin(std::min(1.0f, std::fabs(D.y - P.y) / h))) *
                    std::fabs(P.y - m * P.x + m * C.x - C.y);
            }
            // Jumps half the way to D when more than 2 off the line, but only once the camera has
            // been within 2 since settle was last set.
            if (w > 2.0f && !settle) {
                C = Sum(C, Scaled(Diff(D, C), 0.5f));
                const Vec3 ahead = Sum(P, Scaled(tm.heading, tm.speed));
                V = Sum(V, Scaled(Diff(Diff(ahead, Scaled(G, follow)), C), 0.25f));
            } else if (w <= 2.0f) {
                settle = 0;
            }
        }
        const float* O = camera->viewOffset;
        Vec3 Q = C;
        if (O[0] != 0.0f || O[1] != 0.0f || O[2] != 0.0f) {
            const Vec3& h = *heading;
            Q = Sum(Q, Scaled({h.y, -h.x, 0.0f}, O[0]));
            Q = Sum(Q, Scaled(h, O[1]));
            Q = Sum(Q, {0.0f, 0.0f, O[2]});
        }
        const Vec3 N = Scaled(tm.surfaceNormal, g_CameraNormalLift);
        Vec3 nearHit, farHit;
        if (g_InnerArenaEllipsoid.IntersectLine(N, Q, &nearHit, &farHit) == 1)
            Q = *NearerPoint(&Q, &nearHit, &farHit);
        // The view offset and the lift only choose a direction; the camera is put back at exactly
        // the follow distance from P.
        C = Diff(P, Scaled(Unit(Diff(P, Sum(Q, N))), follow));
    }

    Vec3& h = *heading;
    EngineObject* lookAt = camera->GetLookAtObject();
    if (lookAt) {
        if (lookAt->GetId() == kRokId)
            if (EngineObject* carrier = RokCarrier(*scene)) lookAt = carrier;
        h = Unit(Sum(Unit(Diff(lookAt->GetMotion()->position, C)), pull));
    } else if (transition != 0) {
        // Continues from the direction this turn last wrote, whatever the heading holds by now.
        if (turnStarted) h = savedDirection;
        const Vec3 c = Horizontal(h);
        const Vec3 t = Horizontal(look);
        // The divisor falls from 6 to 1 as the ticks run out. With 60 degrees left, a divisor of 6
        // gives a step of 10 degrees and a divisor of 3 a step of 20.
        const float n = static_cast<float>(std::min<int16_t>(transition, 6));
        const float d = std::acos(std::clamp(c.x * t.x + c.y * t.y, -1.0f, 1.0f));
        const float a = AngleOf(c), b = AngleOf(t);
        const float angle = a > b ? a - d / n : a + d / n;
        turnStarted = 1;
        const float z = h.z + (look.z - h.z) / n;
        h = Unit({std::cos(angle), std::sin(angle), z});
        savedDirection = h;
    } else {
        h = look;
    }
    camera->UpdateSmoothing();
    if (next) next->Process(arg);
}

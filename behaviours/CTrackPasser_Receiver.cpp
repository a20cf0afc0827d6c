/*
 * Keeps the camera on the line from receiver through passer, on the passer's far side. Process
 * predicts the passer's position, posts messages when the pair is lost or badly framed, springs
 * the camera to its spot, lifts it clear of the floor and then sets the heading. Init points the
 * fields into the owner's motion record, so it must run before Process and again after Release.
 * The stored previous velocity is shared by the whole class and outlives a release.
 */
#include "behaviours/CTrackPasser_Receiver.h"

#include "app/core/AppContext.h"
#include "behaviours/CameraItemSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

Vec3 CTrackPasser_Receiver::s_previousVelocity;
bool CTrackPasser_Receiver::s_previousVelocitySet = false;

namespace {

constexpr int kMessagePassLost = 53;
constexpr int kMessagePassBadlyFramed = 79;

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void CTrackPasser_Receiver::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = itemOwner->GetMotion();
    position = &m->position;
    heading = &m->heading;
    velocity = &m->velocity;
    acceleration = &m->accelerationVector;
}

void CTrackPasser_Receiver::Release() {
    if (released) return;
    receiver = position = heading = velocity = acceleration = nullptr;
    ReleaseToPool();
}

void CTrackPasser_Receiver::Process(int32_t arg) {
    CameraObject* camera = AsCamera(owner);
    Sceneman* scene = TheSceneman();
    if (!camera || !scene) {
        if (next) next->Process(arg);
        return;
    }
    EngineObject* passer = camera->GetTrackedObject();
    if (!passer)
        g_AppContext.ReportError("CTrackPasser_Receiver::Process(): Null pointer for model to track\n");
    EngineObject* receiverObject = camera->GetLookAtObject();

    if (!s_previousVelocitySet) {
        s_previousVelocity = {};
        s_previousVelocitySet = true;
    }
    SurfaceMotion& pm = *passer->GetMotion();
    Vec3 P = IsDromer(passer) ? Sum(TargetPosition(passer), {0.0f, 0.0f, 2.0f}) : pm.position;
    const Vec3 u = s_previousVelocity;
    s_previousVelocity = pm.velocity;
    // Looks two ticks ahead and takes off four times the part of the last velocity that was
    // sideways to the heading. With heading (1, 0, 0) and u = (3, 1, 0), the second term is (0,
    // -4, 0).
    P = Sum(P, Sum(Scaled(pm.velocity, 2.0f), Scaled(Cross(Cross(u, pm.heading), pm.heading), 4.0f)));

    if (!receiverObject || receiverObject == passer) {
        owner->PostMessageSimple(kMessagePassLost, 0);
        if (next) next->Process(arg);
        return;
    }
    if (EngineObject* carrier = RokCarrier(*scene); carrier == passer && receiverObject->GetId() == kRokId)
        owner->PostMessageSimple(kMessagePassLost, 0);
    receiver = &receiverObject->GetMotion()->position;
    const Vec3 S = *receiver;

    Vec3& C = *position;
    Vec3& V = *velocity;
    Vec3& A = *acceleration;
    const Vec3 d = Sum(Diff(S, P), {0.0f, 0.0f, 4.0f});
    const float D = Length(d);
    const Vec3 e = Diff(P, C);
    // The gap still to close to the spot trackDistance behind P on the line from the receiver.
    const Vec3 c = Diff(e, Scaled(Unit(d), camera->trackDistance));
    // A dot product under 0.3 means the camera's line to P is more than about 72 degrees off the
    // pass line.
    if (D > 50.0f || Dot(Unit(e), Unit(d)) < 0.3f) owner->PostMessageSimple(kMessagePassBadlyFramed, 0);
    A = Scaled(c, 4.0f * MatchTickTime());
    V = Sum(V, Diff(A, Scaled(V, 0.4f)));
    C = Sum(C, V);

    const bool head = owner->GetId() == kHeadCameraId;
    // The head camera looks at the receiver, the others at the passer.
    const Vec3 k =
        head ? Unit(Sum(Diff(S, camera->SmoothedPosition()), {0.0f, 0.0f, 4.0f})) : Unit(Diff(P, C));
    const Vec3& N = pm.surfaceNormal;
    const Vec3 side = Cross(k, N);
    const float* O = camera->viewOffset;
    const Vec3 probe = Sum(C, Sum(Scaled(side, O[0]), Scaled(k, O[1])));
    const float s = g_InnerArenaEllipsoid.SurfaceHeight(probe.x, probe.y) + g_CameraNormalLift;
    // Tests the height of the offset view, not of the bare position. Lifting C changes its
    // distance from P, so trackDistance is restored afterwards.
    if (s > C.z + O[2] * N.z) {
        C.z = s - O[2] * N.z;
        C = Diff(P, Scaled(Unit(Diff(P, C)), camera->trackDistance));
    }
    // The position is smoothed first because the heading is taken from the smoothed position; the
    // heading in turn must be written before its own smoothing.
    camera->UpdateSmoothing();
    *heading = head ? Unit(Sum(Diff(S, camera->SmoothedPosition()), {0.0f, 0.0f, 4.0f}))
                    : Unit(Diff(P, camera->SmoothedPosition()));
    camera->UpdateDirectionSmoothing();
    if (next) next->Process(arg);
}

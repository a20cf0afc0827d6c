/*
 * Drives a camera that watches one object while keeping another in view, in a mode chosen by the
 * three Set methods. On a curve it is sprung toward a tracked point and toward a distance that
 * suits both objects. On a line, pathPosition picks between approaching, standing still and
 * applying an offset. In hold mode Process leaves position and heading alone and only runs the
 * smoothing.
 */
#include "behaviours/CTrackTraj.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "behaviours/CameraItemSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

namespace {
constexpr float kPi = 3.14159265f;
}

CTrackTraj::CTrackTraj() : curve(std::make_unique<ProfileCurve>()) {}

void CTrackTraj::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    // Curve tracking carries on from this point, so it starts at the camera's own position.
    point = itemOwner->GetMotion()->position;
    if (CameraObject* camera = AsCamera(itemOwner))
        if (EngineObject* tracked = camera->GetTrackedObject()) tracked->SetFlags(tracked->GetFlags() | 1u);
}

void CTrackTraj::SetLinePath() {
    const float a = g_ArenaEllipsoid.a;
    curve->SetCosine(-a / 2, kPi / a, -0.4f * a, kPi / 10);
    pathMode = kLine;
    pathPosition = 0.0f;
}

void CTrackTraj::SetArenaOrbit() {
    curve->SetUpperArcs(g_ArenaEllipsoid.a, g_ArenaEllipsoid.b + 80.0f);
    pathMode = kCurve;
    pathPosition = 0.0f;
}

void CTrackTraj::SetOrbit(float p, float q) {
    if (p > 0.0f) {
        curve->SetUpperArcs(p, q);
        pathMode = kCurve;
        pathPosition = 0.0f;
    } else {
        // With p at 0 or below, q is an inset from both arena axes: q = 10 with a = 100 gives 90.
        curve->SetLowerArcs(g_ArenaEllipsoid.a - q, g_ArenaEllipsoid.b - q);
        pathMode = kHold;
    }
}

void CTrackTraj::Process(int32_t arg) {
    CameraObject* camera = AsCamera(owner);
    Sceneman* scene = TheSceneman();
    if (!camera || !scene) {
        if (next) next->Process(arg);
        return;
    }
    if (!camera->GetTrackedObject()) {
        EngineObject* dromer = HumanDromer(*scene);
        if (!dromer) g_AppContext.ReportError("CTrackTraj::Process(): Null pointer for view owner\n");
        camera->SetTrackedObject(dromer);
    }
    const Vec3 T = camera->GetTrackedObject()->GetMotion()->position;
    EngineObject* watched = camera->GetLookAtObject();
    if (!watched) g_AppContext.ReportError("CTrackTraj::Process(): Null pointer for model to watch\n");
    const float* w = watched->GetPosition();
    const Vec3 W{w[0], w[1], w[2]};
    SurfaceMotion& m = *owner->GetMotion();
    Vec3& C = m.position;
    Vec3& V = m.velocity;
    Vec3& h = m.heading;
    float* O = camera->viewOffset;
    const Vec3 middle = Scaled(Sum(T, W), 0.5f);
    if (pathMode == kCurve) {
        curve->Track(&point, &T);
        const Vec3 d = Diff(point, C);
        const Vec3 mid = Diff(middle, C);
        const Vec3 across = Diff(W, T);
        const Vec3 cross{h.y * across.z - h.z * across.y, h.z * across.x - h.x * across.z,
                         h.x * across.y - h.y * across.x};
        // The part of the gap between the objects that lies across the view, plus a fifth. A width
        // of 100 asks for a distance of 120; 170 would give 204 and is cut to 190 below.
        const float L = 1.2f * Length(cross);
        const float a = g_ArenaEllipsoid.a;
        const Vec3 v0 = V;
        V = Sum(v0, Scaled(Unit(mid), 0.6f * (Length(mid) - std::min(190.0f, L))));
        V = Sum(V, Scaled(d, 0.8f));
        // Damps the velocity from before this tick's pulls; the next line also draws the camera
        // toward the point a below the origin.
        V = Diff(V, Scaled(v0, 0.6f));
        V = Diff(V, Scaled({C.x, C.y, a + C.z}, 0.5f));
        C = Sum(C, V);
        const float s = g_ArenaEllipsoid.SurfaceHeight(C.x, C.y);
        if (s > C.z) C.z = s + 4.0f;
        // The heading is taken before the raise by O[1], so that raise does not tilt this tick's
        // view.
        h = Unit(Diff(W, C));
        C.z += O[1];
    } else if (pathMode == kLine) {
        if (pathPosition < 9000.0f) {
            C = Sum(C, Scaled(Diff(middle, C), 0.2f));
            V = Sum(V, Diff(Scaled(Diff({104.0f, 0.0f, 0.0f}, C), 0.1f), Scaled(V, 0.6f)));
            C = Sum(C, V);
            h = Unit(Diff(W, C));
        } else if (pathPosition <= 10000.0f) {
            // From 9000 to 10000 the camera stands still and only turns.
            h = Unit(Diff(W, C));
        } else {
            float* c = &C.x;
            for (int i = 0; i < 3; ++i) {
                if (O[i] != 0.0f) {
                    // Each offset is applied once, doubled, and then cleared in the camera;
                    // otherwise it would be added again on every tick.
                    c[i] += 2.0f * O[i];
                    O[i] = 0.0f;
                }
            }
            if (g_TrajectoryAimOn) h = Unit(Sum(h, Scaled(Diff(Unit(Diff(W, C)), h), 0.2f)));
        }
    }
    camera->UpdateSmoothing();
    if (next) next->Process(arg);
}

/*
 * Places the owner camera from two other objects on each tick, writing its position and heading
 * straight into the motion record before the camera's smoothing runs on them.
 */
#include "behaviours/CWatch.h"

#include "app/core/AppContext.h"
#include "behaviours/CameraItemSupport.h"
#include "scene/CameraObject.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

void CWatch::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

void CWatch::Process(int32_t arg) {
    if (CameraObject* camera = AsCamera(owner)) {
        EngineObject* watched = camera->GetLookAtObject();
        EngineObject* tracked = camera->GetTrackedObject();
        if (!watched) g_AppContext.ReportError("CWatch::Process(): Null pointer for model to watch\n");
        if (!tracked) g_AppContext.ReportError("CWatch::Process(): Null pointer for model to track\n");
        const float* O = camera->viewOffset;
        const Vec3 W = watched->GetMotion()->position;
        const Vec3 T = tracked->GetMotion()->position;
        const Vec3 lift{0.0f, 0.0f, O[2]};
        // With T at the origin, W at (0, 4, 0), a lift of 3 and O[1] of 5, r is (0, 4, -3). The
        // camera then stands at (0, -4, 6) and looks at the midpoint (0, 2, 0).
        const Vec3 r = Scaled(Unit(Diff(Diff(W, T), lift)), O[1]);
        SurfaceMotion* m = owner->GetMotion();
        m->position = Diff(Sum(T, lift), r);
        m->heading = Unit(Diff(Scaled(Sum(T, W), 0.5f), m->position));
        camera->UpdateSmoothing();
    }
    if (next) next->Process(arg);
}

/*
 * Puts the camera at its view offset from the human player's dromer each tick and turns it to look
 * back at him, then runs the next item. Init points target and view at the camera's own position
 * and heading, so both follow what Process writes.
 */
#include "behaviours/CCircleTrack.h"

#include "app/core/AppContext.h"
#include "behaviours/CameraItemSupport.h"
#include "scene/CameraObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

void CCircleTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = itemOwner->GetMotion();
    target = &m->position.x;
    view = &m->heading.x;
}

void CCircleTrack::Process(int32_t arg) {
    CameraObject* camera = AsCamera(owner);
    Sceneman* scene = TheSceneman();
    if (camera && scene) {
        EngineObject* dromer = HumanDromer(*scene);
        if (!dromer) g_AppContext.ReportError("CCircleTrack::Process(): Null pointer for model to track\n");
        if (dromer->GetTypeCode() != 1)
            g_AppContext.ReportError("CCircleTrack::Process(): Model to track is not a dromer\n");
        if (camera->GetTrackedObject() != dromer) camera->SetTrackedObject(dromer);
        const float* O = camera->viewOffset;
        const Vec3 P = dromer->GetMotion()->position;
        // The height comes from g_CameraAimHeight and not from the view offset. A dromer at y 20
        // with a y offset of -50 puts the camera at y -18.
        Vec3 S{P.x + O[0], P.y + O[1] + 12.0f, P.z + g_CameraAimHeight};
        KeepInside(S);
        SurfaceMotion* m = owner->GetMotion();
        m->position = S;
        // The heading is taken after KeepInside, so the camera still faces the dromer when its
        // position was moved.
        m->heading = Unit(Diff(P, S));
        camera->UpdateSmoothing();
    }
    if (next) next->Process(arg);
}

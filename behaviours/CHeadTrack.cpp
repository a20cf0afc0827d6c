/*
 * Drives the owner camera from the head of its tracked object. Each tick it picks a position and a
 * heading, writes both to the owner's motion, lets the camera update its smoothing and, while
 * viewMode is nonzero, moves the reticle by the human player's control flags. Init has to run
 * first: it picks the tracked object, points target and view into the motion and centres the
 * reticle.
 */
#include "behaviours/CHeadTrack.h"

#include <algorithm>

#include "behaviours/CameraItemSupport.h"
#include "scene/CameraObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

using namespace camera_items;

namespace {
constexpr uint16_t kReticleRight = 8, kReticleLeft = 4, kReticleUp = 1, kReticleDown = 2;
constexpr int kShotRating = 5;
}  // namespace

void CHeadTrack::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = itemOwner->GetMotion();
    target = &m->position.x;
    view = &m->heading.x;
    CameraObject* camera = AsCamera(itemOwner);
    if (!camera) return;
    camera->reticleX = camera->reticleY = 0.5f;
    ShowReticle(*camera);
    Sceneman* scene = TheSceneman();
    camera->SetTrackedObject(scene ? scene->GetObject(0) : nullptr);
    camera->SetPositionSmoothing(1);
    camera->SetDirectionSmoothing(1);
}

void CHeadTrack::Process(int32_t arg) {
    CameraObject* camera = AsCamera(owner);
    EngineObject* tracked = camera ? camera->GetTrackedObject() : nullptr;
    // A model without a head component leaves the camera where it is.
    const TransformObject* headTransform =
        tracked ? tracked->ComponentWorldTransform(kHeadComponent) : nullptr;
    Sceneman* scene = TheSceneman();
    if (!headTransform || !scene) {
        if (next) next->Process(arg);
        return;
    }
    SurfaceMotion& m = *owner->GetMotion();
    const float* hm = headTransform->GetMatrix();
    // Each matrix row holds four floats, so elements 3, 7 and 11 are the head's world position.
    Vec3 C{hm[3], hm[7], hm[11]};
    const Vec3 up{0.0f, 0.0f, 4.0f};
    if (EngineObject* lookAt = camera->GetLookAtObject()) {
        const Vec3 K = lookAt->GetMotion()->position;
        Vec3 aim;
        // For these objects the camera sits 100 units short of the object, on the line to it from
        // the head's x and y at z = -10.
        if (lookAt->GetId() > 6) {
            C.z = -10.0f;
            C = Diff(K, Scaled(Unit(Diff(K, C)), 100.0f));
            aim = K;
        } else {
            // Otherwise it sits 150 units ahead of the tracked object's head and 10 up, aimed 20
            // units behind the looked-at position along the same heading.
            const Vec3 f = Unit(tracked->GetMotion()->heading);
            C = Sum(Sum(C, Scaled(f, 150.0f)), {0.0f, 0.0f, 10.0f});
            aim = Diff(K, Scaled(f, 20.0f));
        }
        // The added 4 in z tilts the view up, less so at a distance: over 100 units it is a slope
        // of about 0.04.
        m.heading = Unit(Sum(Diff(aim, C), up));
    } else {
        m.heading = tracked->GetMotion()->heading;
    }
    m.position = C;
    camera->UpdateSmoothing();

    if (camera->viewMode != 0) {
        float rate = MatchTickTime();
        if (auto* carrier = dynamic_cast<PlayerObject*>(RokCarrier(*scene)))
            rate *= (GetRating(carrier->ratings, kShotRating) - 6.0f) * 0.1f + 1.0f;
        EngineObject* human = HumanDromer(*scene);
        const uint16_t f = human ? human->GetMotion()->controlFlags : 0;
        // One axis moves per tick: left or right wins over up or down, and right wins over left.
        if (f & (kReticleRight | kReticleLeft)) {
            camera->reticleX =
                std::clamp(camera->reticleX + ((f & kReticleRight) ? rate : -rate), 0.0f, 1.0f);
        } else if (f & (kReticleUp | kReticleDown)) {
            camera->reticleY = std::clamp(camera->reticleY + ((f & kReticleUp) ? -rate : rate), 0.0f, 1.0f);
        }
        ShowReticle(*camera);
    }
    if (next) next->Process(arg);
}

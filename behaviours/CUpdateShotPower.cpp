/*
 * Converts the time since set-up into a shot counter on the head camera. Init records the start
 * time and the human dromer's rating, and Process reads both on each tick while the camera is
 * charging.
 */
#include "behaviours/CUpdateShotPower.h"

#include <algorithm>

#include "behaviours/MotionSupport.h"
#include "scene/CameraObject.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

namespace {
constexpr int kShotPowerRating = 5;
constexpr int32_t kShotViewMode = 2;

CameraObject* HeadCamera() {
    return dynamic_cast<CameraObject*>(motion::ObjectById(kHeadCameraId));
}
}  // namespace

void CUpdateShotPower::Process(int32_t arg) {
    CameraObject* camera = HeadCamera();
    if (camera && camera->chargingShot) {
        // Power grows linearly with time: at a rating of 50, 400 ms gives 62 * 400 * 0.004 = 99.2,
        // stored as 99. The cap of 100 follows soon after.
        const double charged = (static_cast<double>(powerRating) + 12.0) *
                               static_cast<double>(motion::TickTimeMs() - startTime) * 0.004;
        camera->shotCounter = std::min(static_cast<int32_t>(charged), 100);
        camera->SetViewMode(kShotViewMode);
    }
    // The released flag is read after the camera calls, so an item released by then no longer
    // follows its successor.
    if (!released && next) next->Process(arg);
}

void CUpdateShotPower::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    startTime = motion::TickTimeMs();
    if (CameraObject* camera = HeadCamera()) camera->shotCounter = 1;
    const Sceneman* scene = TheSceneman();
    const PlayerObject* human = motion::AsPlayer(scene ? scene->humanDromer : nullptr);
    // Without a human dromer the rating is 0, and the constant 12 alone still charges the shot.
    powerRating = human ? GetRating(human->ratings, kShotPowerRating) : 0.0f;
}

void CUpdateShotPower::Release() {
    if (released) return;
    startTime = 0;
    powerRating = 0.0f;
    ReleaseToPool();
}

/*
 * Copies the head camera's shot counter to the HUD each tick while the HUD is present. Init starts
 * the counter at 1, and this item only reads it afterwards.
 */
#include "behaviours/CDisplayShotPower.h"

#include "behaviours/EffectPorts.h"
#include "behaviours/MotionSupport.h"
#include "scene/CameraObject.h"

void CDisplayShotPower::Process(int32_t arg) {
    HudGauges& hud = TheHudGauges();
    if (hud.Present()) {
        // The cast gives null for an object of another type, which skips the gauge.
        if (auto* camera = dynamic_cast<CameraObject*>(motion::ObjectById(kHeadCameraId))) {
            hud.SetShotPower(static_cast<float>(camera->shotCounter));
            hud.ShowShotPower();
        }
    }
    if (!released && next) next->Process(arg);
}

void CDisplayShotPower::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    if (auto* camera = dynamic_cast<CameraObject*>(motion::ObjectById(kHeadCameraId)))
        camera->shotCounter = 1;
}

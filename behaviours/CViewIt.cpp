/*
 * Runs the owner camera's view step, then the rest of the chain, which goes on even when the owner
 * is no camera.
 */
#include "behaviours/CViewIt.h"

#include "behaviours/CameraItemSupport.h"
#include "scene/CameraObject.h"

void CViewIt::Process(int32_t arg) {
    if (CameraObject* camera = camera_items::AsCamera(owner)) camera->ViewIt();
    if (next) next->Process(arg);
}

void CViewIt::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

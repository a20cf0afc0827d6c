/*
 * Has the owner, when it is a keyboard device, update its held keys before the next item gets the
 * tick.
 */
#include "behaviours/CMonitorHeldKeys.h"

#include "scene/DeviceObjects.h"

void CMonitorHeldKeys::Process(int32_t arg) {
    if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(owner)) keyboard->UpdateHeldKeys();
    if (next) next->Process(arg);
}

void CMonitorHeldKeys::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}

/*
 * Each tick copies the keyboard's held keys into the owner's control flags, lets the owner
 * translate them, steers the motion and hands the flags back to the keyboard. Init points both
 * flag pointers into the owner's motion, and without a motion the item just passes the tick on.
 */
#include "behaviours/CMonitorKeys.h"

#include "behaviours/MotionSupport.h"
#include "scene/DeviceObjects.h"
#include "scene/EngineObject.h"
#include "scene/SurfaceMotion.h"

namespace {
constexpr int kKeyboardId = 86;

KeyboardDeviceObj* Keyboard() {
    return dynamic_cast<KeyboardDeviceObj*>(motion::ObjectById(kKeyboardId));
}
}  // namespace

void CMonitorKeys::Process(int32_t arg) {
    SurfaceMotion* m = motion::MotionOf(owner);
    // Looked up anew each tick; with no keyboard the flags become 0, as if no key were held.
    KeyboardDeviceObj* keyboard = Keyboard();
    if (m && controlFlags) {
        *controlFlags = static_cast<uint16_t>(keyboard ? keyboard->GetHeldKeys() : 0);
        owner->TranslateHeldKeys(*controlFlags);
        // Steer takes no arguments, so the flags must be in the motion before it runs. The
        // previous flags still hold the last tick's value here.
        m->Steer();
        *previousControlFlags = *controlFlags;
        if (keyboard) keyboard->SetHeldKeys(*controlFlags);
    }
    if (next) next->Process(arg);
}

void CMonitorKeys::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    SurfaceMotion* m = motion::MotionOf(itemOwner);
    controlFlags = m ? &m->controlFlags : nullptr;
    previousControlFlags = m ? &m->previousControlFlags : nullptr;
    if (!m) return;
    KeyboardDeviceObj* keyboard = Keyboard();
    *controlFlags = static_cast<uint16_t>(keyboard ? keyboard->GetHeldKeys() : 0);
    *previousControlFlags = 0;
}

void CMonitorKeys::Release() {
    if (released) return;
    controlFlags = nullptr;
    previousControlFlags = nullptr;
    ReleaseToPool();
}

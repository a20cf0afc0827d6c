/*
 * Sets the behaviour up under type 4 and, on activation, makes a locally controlled owner the
 * scene's human dromer and selection.
 */
#include "behaviours/BehObj_MonitorKeyboard.h"

#include "behaviours/BehaviorClasses.h"
#include "scene/DeviceObjects.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

void BehObj_MonitorKeyboard::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                                  int32_t value) {
    InitBehaviorFromRow(*this, kType, behaviorOwner, declaration, value);
}

namespace {
constexpr int kKeyboardId = 86;
constexpr unsigned kRepeatedSlot = 4;
constexpr int kControlLocal = 1;
}  // namespace

void BehObj_MonitorKeyboard::Activate() {
    GameBehaviorObject::Activate();
    // Stops before any shared scene state changes, so a remotely controlled owner never replaces
    // the local player's dromer.
    if (!owner || owner->GetControlState() != kControlLocal) return;
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    // The cast gives null when the object is absent or no keyboard, and the hand-over below still
    // goes on.
    if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(scene->GetObject(kKeyboardId)))
        keyboard->RepeatKey(kRepeatedSlot);
    scene->humanDromer = owner;
    scene->humanSelection = owner;
    if (Match* match = TheMatch()) match->controlSwitch = 0;
}

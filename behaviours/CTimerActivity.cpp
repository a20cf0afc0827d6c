/*
 * Waits in the agenda until a due time, sends one message to an object or to the whole scene, and
 * takes itself off the list. InitFromInstruction fills in the fields from plan operands; Process
 * and ProcessRemote then check the clock each tick. Both note whether the message went out and do
 * the removal for it only after the rest of the list has run.
 */
#include "behaviours/CTimerActivity.h"

#include "app/core/AppContext.h"
#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

namespace {
constexpr int32_t kAllObjects = 0xFFFF;
}  // namespace

bool CTimerActivity::SendWhenDue() {
    // The time must be past due, not equal to it: with due at 1500 the message goes at 1501 or
    // later.
    if (static_cast<uint32_t>(motion::TickTimeMs()) <= due) return false;
    const int sender = owner ? owner->GetId() : kNoObject;
    if (target == kAllObjects) {
        if (Sceneman* scene = TheSceneman()) scene->BroadcastSceneMessage(message, value, sender);
    } else if (EngineObject* object = motion::ObjectById(target)) {
        object->PostMessageSimple(message, value);
    }
    // A target id that names no object still counts as sent, so the timer ends instead of
    // retrying.
    return true;
}

void CTimerActivity::EndIfChasingTail() {
    if (next != this) return;
    g_AppContext.ReportMessage("Timer Chasing Tail will be Terminated.");
    // Cut the loop first, so that taking the item out cannot close it again.
    next = nullptr;
    Remove();
}

void CTimerActivity::Process(int32_t arg) {
    if (released) {
        Remove();
        return;
    }
    const bool sent = SendWhenDue();
    EndIfChasingTail();
    if (!released && next) next->Process(arg);
    if (sent) Remove();
}

void CTimerActivity::ProcessRemote(int32_t arg) {
    const bool sent = SendWhenDue();
    if (next) next->ProcessRemote(arg);
    if (sent) Remove();
}

void CTimerActivity::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                         const PlanInstruction* instruction, uint32_t triggerValue) {
    Init(itemOwner, behavior);
    // Hundredths become milliseconds: an operand of 150 falls due 1500 ms from now. Init has to
    // run first, because it resets these fields.
    due = static_cast<uint32_t>(motion::TickTimeMs() + 10 * motion::OperandValueOf(instruction, 0));
    message = motion::OperandValueOf(instruction, 1);
    target = motion::OperandValueOf(instruction, 2);
    value = 0;
    if (motion::OperandCount(instruction) == 4) {
        const int32_t v = motion::OperandValueOf(instruction, 3);
        // One reserved operand value stands for the number that came with the trigger; others are
        // used as written.
        value =
            static_cast<uint32_t>(v) == motion::kMessageDataOperand ? static_cast<int32_t>(triggerValue) : v;
    }
}

void CTimerActivity::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    due = 0;
    message = kNoMessage;
    target = kNoObject;
    value = 0;
}

void CTimerActivity::Release() {
    if (released) return;
    target = kNoObject;
    message = kNoMessage;
    due = 0;
    ReleaseToPool();
}

/*
 * Turns the owner's orientation by turnAngle each tick and then shrinks the angle by decayRate,
 * until it is close enough to zero to post a message and remove the item. Local and remote ticks
 * share Step and differ in which call the next item gets.
 */
#include "behaviours/CRelaxYaw.h"

#include <cmath>

#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"

using namespace motion;

namespace {
constexpr float kDefaultDecay = 0.92f;
constexpr int kMessageRelaxed = 23;
}  // namespace

void CRelaxYaw::Process(int32_t arg) {
    Step(arg, false);
}

void CRelaxYaw::ProcessRemote(int32_t arg) {
    Step(arg, true);
}

void CRelaxYaw::Step(int32_t arg, bool remote) {
    if (turnAngle != 0.0f && owner) {
        TransformObject* o = owner->GetOrientation();
        o->cosZ = std::cos(turnAngle);
        o->sinZ = std::sin(turnAngle);
        o->RotateZ();
        turnAngle *= decayRate;
    }
    if (next && !released) {
        if (remote) {
            next->ProcessRemote(arg);
        } else {
            next->Process(arg);
        }
    }
    // Checked again because the items after this one may have released it. An angle of 1.0 at
    // decay 0.92 falls below 0.1 on the 28th tick.
    if (!released && turnAngle > -0.1f && turnAngle < 0.1f) {
        turnAngle = 0.0f;
        Post(owner, kMessageRelaxed);
        Remove();
    }
}

void CRelaxYaw::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                    const PlanInstruction* instruction, uint32_t value) {
    (void)value;
    Init(itemOwner, behavior);
    const std::size_t count = OperandCount(instruction);
    // Without an angle operand the first tick turns nothing, posts the message and ends the item.
    turnAngle = count >= 2 ? OperandFloat(instruction, 1) : 0.0f;
    decayRate = count >= 3 ? OperandFloat(instruction, 2) : kDefaultDecay;
}

void CRelaxYaw::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
    decayRate = kDefaultDecay;
    turnAngle = 0.0f;
}

void CRelaxYaw::Release() {
    turnAngle = 0.0f;
    ReleaseToPool();
}

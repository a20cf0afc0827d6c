/*
 * Applies plan instructions to a behaviour: the functions read their operands, find the field or
 * agenda item concerned and write it. FillBehaviorParamTable puts them into BehaviorParamTable,
 * where the parameter number is the index. Items are reached by slot through OwnItem and
 * OwnItemOf, so the functions depend on the order in which the class took them, and an absent or
 * differently typed item is passed over. Arguments start at operand 1, so an operand count of 2
 * means one argument.
 */
#include "behaviours/BehaviorParamTable.h"

#include <cstring>

#include "app/core/AppContext.h"
#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/BehObj_GlideToPosition.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/CSteerToPosition.h"
#include "behaviours/CSteerToTarget.h"
#include "behaviours/MotionSupport.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"

BehaviorParamFn BehaviorParamTable[kBehaviorParamCount] = {};

namespace {

using motion::ObjectById;
using motion::OperandCount;
using motion::OperandFloat;
using motion::OperandValueOf;

constexpr int kNoObjectId = 102;
constexpr int kHealthRating = 15;

// Own item n of the behaviour, or null past the end of its list (also for a
// body-first class whose items are not taken yet).
AgendaItem* OwnItem(GameBehaviorObject* behavior, int n) {
    // Walks up from slot 0 because filling the agenda writes a single null behind the last item:
    // slots beyond it may still hold old pointers, so reading agenda[n] directly could give an
    // item the behaviour no longer has. n must stay inside the array.
    for (int i = 0; i <= n; ++i)
        if (!behavior->agenda[i]) return nullptr;
    return behavior->agenda[n];
}

// Own item n when it is of class T; a plan that aims a parameter at another
// behaviour class reaches nothing.
template <class T>
T* OwnItemOf(GameBehaviorObject* behavior, int n) {
    return dynamic_cast<T*>(OwnItem(behavior, n));
}

// Sign-extends the low half: 0x0005 gives 5, 0xFFFF gives -1.
int16_t Low16(const PlanInstruction* instruction, std::size_t n) {
    return static_cast<int16_t>(OperandValueOf(instruction, n) & 0xFFFF);
}

void BetweenFacing(EngineObject* owner, const PlanInstruction* instruction, GameBehaviorObject* behavior,
                   int16_t) {
    if (OperandCount(instruction) != 5) {
        g_AppContext.ReportError("Unexpected number of args in Behavior parameterization functions.");
        return;
    }
    auto* between = dynamic_cast<BehObj_GlideBetweenFacing*>(behavior);
    if (!between) return;
    int16_t ids[3];
    for (std::size_t n = 1; n <= 3; ++n) {
        // A high half of 0xFEDC sends the operand through OperandObjectId, resolved with the
        // owner; otherwise the low half is the id itself. A negative id ends the call before the
        // first field is written, so the three objects change together or not at all.
        const auto raw = static_cast<uint32_t>(OperandValueOf(instruction, n));
        ids[n - 1] = (raw >> 16) == 0xFEDC
                         ? static_cast<int16_t>(motion::OperandObjectId(instruction, n, owner, 0, false))
                         : static_cast<int16_t>(raw & 0xFFFF);
        if (ids[n - 1] < 0) return;
    }
    between->objectA = ObjectById(ids[0]);
    between->objectB = ObjectById(ids[1]);
    between->objectC = ObjectById(ids[2]);
    const auto n = static_cast<uint32_t>(OperandValueOf(instruction, 4));
    // The operand is a divisor: 4 gives 0.25, and 0 gives 0 instead of a division by zero.
    between->fraction = n == 0 ? 0.0f : static_cast<float>(1.0 / n);
}

void Ignored(EngineObject*, const PlanInstruction*, GameBehaviorObject*, int16_t) {}

void ReArmTicks(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    // The operand counts hundredths: 250 at a tick rate of 60 gives 2.5 * 60 = 150. The cast drops
    // a fraction, so 155 at 30 gives 46, not 46.5, and reset keeps just the low 16 bits.
    const double ticks = Low16(instruction, 1) * 0.01 * static_cast<double>(MatchTickRate());
    behavior->reset = static_cast<uint16_t>(static_cast<int32_t>(ticks));
}

void SteerTarget(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    if (auto* steer = OwnItemOf<CSteerToTarget>(behavior, 0))
        steer->SetTarget(static_cast<uint16_t>(OperandValueOf(instruction, 1)));
}

void GlidePoint(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    AgendaItem* items[2] = {OwnItem(behavior, 0), OwnItem(behavior, 1)};
    const std::size_t count = OperandCount(instruction);
    // One argument is a key to a plan position entry; two are whole-number x and y, with z taken
    // from ArenaHeight. Other counts change nothing.
    if (count == 2) {
        Vec3* p = motion::PlanPositionEntry(OperandValueOf(instruction, 1));
        if (!p) return;
        for (AgendaItem* item : items)
            if (item) item->SetPoint(&p->x);
    } else if (count == 3) {
        const auto x = static_cast<float>(OperandValueOf(instruction, 1));
        const auto y = static_cast<float>(OperandValueOf(instruction, 2));
        const float z = motion::ArenaHeight(x, y);
        for (AgendaItem* item : items) {
            // The new point is written through the pointer GetPoint returns and then handed back
            // with SetPoint, so an item that gives null is left out.
            float* q = item ? item->GetPoint() : nullptr;
            if (!q) continue;
            q[0] = x;
            q[1] = y;
            q[2] = z;
            item->SetPoint(q);
        }
        // This class keeps a target point of its own beside those of its items, so it gets the
        // same coordinates.
        if (auto* glide = dynamic_cast<BehObj_GlideToPosition*>(behavior)) {
            glide->targetPoint[0] = x;
            glide->targetPoint[1] = y;
            glide->targetPoint[2] = z;
        }
    }
}

void RelativePoint(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    auto* relative = OwnItemOf<CSetPositionRelative>(behavior, 0);
    Vec3* p = motion::PlanPositionEntry(OperandValueOf(instruction, 1));
    if (relative && p) relative->SetTargetPoint(&p->x);
}

void RelativeTarget(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior,
                    int16_t) {
    if (auto* relative = OwnItemOf<CSetPositionRelative>(behavior, 0))
        relative->SetTarget(static_cast<uint16_t>(OperandValueOf(instruction, 1)));
}

void AvoidTarget(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    if (auto* avoid = OwnItemOf<CAvoidObjects>(behavior, 0))
        avoid->AddTarget(static_cast<uint16_t>(OperandValueOf(instruction, 1)));
}

void TargetObject(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    const int32_t v = OperandValueOf(instruction, 1);
    AgendaItem* first = OwnItem(behavior, 0);
    AgendaItem* second = OwnItem(behavior, 1);
    // Id 102 becomes target 0 for slots 0 and 1 and leaves slot 4 as it was; other ids go to slots
    // 0, 1 and 4 where these are filled.
    if (v == kNoObjectId) {
        if (first) first->SetTargetObject(0);
        if (second) second->SetTargetObject(0);
        return;
    }
    if (first) first->SetTargetObject(static_cast<int16_t>(v));
    if (second) second->SetTargetObject(static_cast<int16_t>(v));
    if (AgendaItem* fifth = OwnItem(behavior, 4)) fifth->SetTargetObject(static_cast<int16_t>(v));
}

const AnimAssembly* AssemblyAt(int index) {
    return TheBehaviorAnimations().AssemblyAt(index);
}

// The limping form of a skating assembly for a playing dromer close to out.
int LimpIndex(EngineObject* owner, int index) {
    auto* dromer = dynamic_cast<PlayerObject*>(owner);
    // A null owner fails the cast, so GetId is not reached. The index < 0 test matters because
    // FindAssemblyIndex answers -1 for an unknown name: without it, -1 would match a missing
    // AA_Skate_Std and be taken for that assembly.
    if (!dromer || owner->GetId() >= 4 || index < 0) return index;
    // With a factor of 1.0 a rating of 2.5 limps and 3.0 does not.
    if (GetRating(dromer->ratings, kHealthRating) >= 3.0f * DifficultyFactor(MatchDifficulty())) return index;
    BehaviorAnimations& animations = TheBehaviorAnimations();
    if (index == animations.FindAssemblyIndex("AA_Skate_Std"))
        return animations.FindAssemblyIndex("AA_LimpSkate");
    if (index == animations.FindAssemblyIndex("AA_Skate_Fast"))
        return animations.FindAssemblyIndex("AA_LimpSpeed");
    return index;
}

void Animation(EngineObject* owner, const PlanInstruction* instruction, GameBehaviorObject* behavior,
               int16_t) {
    const AnimAssembly* assembly = AssemblyAt(LimpIndex(owner, Low16(instruction, 1)));
    // Sets the play and activate fields alike; ActivateAnimation changes the activate ones alone,
    // takes no limping form and defaults the mode to -1 instead of 1.
    behavior->activateAnimation = behavior->playAnimation = assembly;
    if (OperandCount(instruction) == 4) {
        behavior->activateSpeed = behavior->playSpeed = OperandFloat(instruction, 2);
        behavior->activateMode = behavior->playMode = OperandValueOf(instruction, 3);
    } else {
        behavior->activateSpeed = behavior->playSpeed = -1.0f;
        behavior->activateMode = behavior->playMode = 1;
    }
}

void FocusObject(EngineObject* owner, const PlanInstruction* instruction, GameBehaviorObject*, int16_t) {
    if (auto* dromer = dynamic_cast<PlayerObject*>(owner))
        dromer->focusId = static_cast<int16_t>(static_cast<uint16_t>(OperandValueOf(instruction, 1)));
}

void ActivateAnimation(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior,
                       int16_t) {
    behavior->activateAnimation = AssemblyAt(Low16(instruction, 1));
    const bool given = OperandCount(instruction) == 4;
    behavior->activateSpeed = given ? OperandFloat(instruction, 2) : -1.0f;
    behavior->activateMode = given ? OperandValueOf(instruction, 3) : -1;
}

void StoredEvent(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    behavior->storedEvent.channel = OperandValueOf(instruction, 1);
    behavior->storedEvent.object = OperandValueOf(instruction, 2);
    behavior->storedEvent.message = OperandValueOf(instruction, 3);
    // The 0 is written even when no value is given, so one from an earlier event does not linger.
    behavior->storedEvent.value = OperandCount(instruction) == 5 ? OperandValueOf(instruction, 4) : 0;
}

void PointAtObject(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    auto* steer = OwnItemOf<CSteerToPosition>(behavior, 1);
    EngineObject* object = ObjectById(Low16(instruction, 1));
    if (steer && object) steer->SetPoint(object->GetPosition());
}

void Keep(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    behavior->keep = static_cast<uint8_t>(OperandValueOf(instruction, 1) & 0xFF);
}

void DropFlag(EngineObject*, const PlanInstruction* instruction, GameBehaviorObject* behavior, int16_t) {
    // Only the low byte is kept, so 256 clears the flag just as 0 does.
    behavior->SetDropFlag(OperandValueOf(instruction, 1),
                          static_cast<uint8_t>(OperandValueOf(instruction, 2) & 0xFF));
}

}  // namespace

void FillBehaviorParamTable() {
    // Position is the parameter number: 0 is BetweenFacing, 8 TargetObject, 16 DropFlag, and
    // FocusObject answers to both 10 and 14. Inserting or reordering entries changes what existing
    // instructions do; a shorter list still compiles and leaves null slots.
    constexpr BehaviorParamFn kFunctions[kBehaviorParamCount] = {
        &BetweenFacing,  &Ignored,       &ReArmTicks,   &SteerTarget, &GlidePoint,  &RelativePoint,
        &RelativeTarget, &AvoidTarget,   &TargetObject, &Animation,   &FocusObject, &ActivateAnimation,
        &StoredEvent,    &PointAtObject, &FocusObject,  &Keep,        &DropFlag,
    };
    for (int i = 0; i < kBehaviorParamCount; ++i) BehaviorParamTable[i] = kFunctions[i];
}

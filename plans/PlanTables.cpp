/*
 * Supplies what plans use besides actions and decisions: the set functions that store and arm
 * interactors, and the functions that turn pronoun numbers into ids. Pronouns relative to the
 * owner are worked out from the owner's id by arithmetic. Those about the human, the rok or the
 * camera keep their word in one table and have a function in the other that looks at the scene
 * when called. The fill functions must run before the tables are used.
 */
#include "plans/PlanTables.h"

#include <SDL3/SDL_log.h>

#include "plans/DecisionTerms.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/EngineObject.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

PlanSetFn PlanSetTable[kPlanSetCount] = {};

namespace {

constexpr uint32_t kPointerSlotTag = 0xDCBA;
constexpr int kRokId = 6;
constexpr int kMainCameraId = 9;

ObjectPlan* RunningPlan(EngineObject* owner) {
    // The cast also gives null when the owner's runtime is not an ObjectPlan, and the callers then
    // do nothing.
    return owner ? dynamic_cast<ObjectPlan*>(owner->GetPlanRuntime()) : nullptr;
}

// Slot 0: keeps the interactor being set up in a pointer slot.
void SetStore(EngineObject* owner, const PlanInstruction* instruction, GameBehaviorObject*,
              Interactor* interactor) {
    ObjectPlan* running = RunningPlan(owner);
    if (!running || !instruction) return;
    // Only the low 16 bits name the slot, read as signed, so 0x8000 and above turn negative and
    // are refused below.
    const int16_t n = static_cast<int16_t>(plan::OperandValue(*instruction, 1) & 0xFFFF);
    if (n < 0 || static_cast<std::size_t>(n) >= running->pointerSlots.size()) return;
    // A null interactor is stored too; SetArm then finds the slot empty and does nothing.
    running->pointerSlots[static_cast<std::size_t>(n)] = interactor;
}

// Slot 1: arms the interactor being set up, or one kept in a pointer slot.
void SetArm(EngineObject* owner, const PlanInstruction* instruction, GameBehaviorObject*,
            Interactor* interactor) {
    if (!instruction) return;
    const std::size_t count = instruction->operands.size();
    // The operand count selects the form: with two, operand 1 is the armed value; with three,
    // operand 1 names a slot and operand 2 is the value. Other counts do nothing.
    if (count == 2) {
        if (interactor) interactor->SetArmed(plan::OperandValue(*instruction, 1));
        return;
    }
    if (count != 3) return;
    // Unsigned, so that the shift below brings in zeros. 0xDCBA0003 splits into the tag 0xDCBA and
    // slot 3; as a negative signed number its upper half would not equal the tag.
    const auto slot = static_cast<uint32_t>(plan::OperandValue(*instruction, 1));
    ObjectPlan* running = RunningPlan(owner);
    if ((slot >> 16) != kPointerSlotTag || !running) return;
    const int16_t n = static_cast<int16_t>(slot & 0xFFFF);
    // The slot must lie within both the plan's own count and the storage, as the two are kept
    // separately.
    if (n < 0 || n >= running->pointerSlotCount ||
        static_cast<std::size_t>(n) >= running->pointerSlots.size())
        return;
    if (Interactor* kept = running->pointerSlots[static_cast<std::size_t>(n)])
        kept->SetArmed(plan::OperandValue(*instruction, 2));
}

// Owner-relative pronouns, from the owner's id d.
constexpr auto Partner = &plan::PartnerOf;
constexpr auto FirstOpponent = &plan::FirstOpponentOf;
constexpr auto SecondOpponent = &plan::SecondOpponentOf;

int32_t OwnerId(const PlanRuntime& runtime) {
    // Without an owner the pronouns resolve as they would for id 0.
    return runtime.owner ? runtime.owner->GetId() : 0;
}

uint32_t Tagged(PlanRuntime&, uint32_t word) {
    return word;
}

// The low bit of d is the side, so d & 1 picks between two values. For d = 3, case 4 gives 8 and
// case 7 gives 7; for d = 2 they swap. Cases 5 and 8, and 6 and 9, mirror each other in the same
// way.
int32_t RelativeAt(int n, int32_t d) {
    switch (n) {
        case 0:
            return d;
        case 1:
            return Partner(d);
        case 2:
            return FirstOpponent(d);
        case 3:
            return SecondOpponent(d);
        case 4:
            return 7 + (d & 1);
        case 5:
            return 21 + 4 * (d & 1);
        case 6:
            return 18 + 4 * (d & 1);
        case 7:
            return 8 - (d & 1);
        case 8:
            return 25 - 4 * (d & 1);
        case 9:
            return 22 - 4 * (d & 1);
        case 10:
            return 3 * d;
        case 11:
            return 3 * FirstOpponent(d);
        case 12:
            return 3 * SecondOpponent(d);
        case 13:
            return (d & 1) | 2;
        case 14:
            return (d & 1) | 8;
        case 20:
            return (d & 1) | 4;
        case 23:
            return d + 41;
        case 32:
            return 3 * d + 2;
        case 33:
            return 3 * FirstOpponent(d) + 2;
        case 34:
            return 3 * SecondOpponent(d) + 2;
        case 35:
            return (d & 1) | 4;
        case 36:
            return d & 1;
        case 48:
        case 49:
            return d + 23;
        case 50:
            return d + 17;
        case 51:
            return 3 * Partner(d);
        case 56:
            return d + 15;
        default:
            return d + 22;  // 41 to 47, 52 to 55
    }
}

// The pronoun's number is the low half of the word it replaces.
uint32_t OwnerRelative(PlanRuntime& runtime, uint32_t word) {
    // The upper half of the word is dropped: a low half of 10 with owner 2 gives 6.
    return static_cast<uint32_t>(RelativeAt(static_cast<int>(word & 0xFFFF), OwnerId(runtime)));
}

int32_t Human() {
    return plan::HumanDromerId();
}

// The attach record that holds the rok, or null while it is loose.
const BubbleAttach* RokAttachment() {
    Sceneman* scene = TheSceneman();
    EngineObject* rok = scene ? scene->GetObject(kRokId) : nullptr;
    const SurfaceMotion* motion = rok ? rok->GetMotion() : nullptr;
    // Null also covers a missing scene, rok or motion, so callers can't tell those from a loose
    // rok.
    return motion ? motion->attachment : nullptr;
}

// The collision object whose attach point holds the rok, or -1.
int32_t RokAttachObject() {
    const BubbleAttach* attachment = RokAttachment();
    if (!attachment) return -1;
    const Sceneman* scene = TheSceneman();
    // The scene needs no null test here, since an attachment can only have been found through it.
    // The result is the index of the collision object, matched by the identity of its attach
    // record.
    for (int16_t i = 0; i < kCollisionObjectCount; ++i) {
        const BoundBubble* bubble = scene->PeekColObj(i);
        if (bubble && bubble->attach.get() == attachment) return i;
    }
    return -1;
}

int32_t HumanFocus() {
    Sceneman* scene = TheSceneman();
    auto* dromer = scene ? dynamic_cast<PlayerObject*>(scene->GetObject(Human())) : nullptr;
    return dromer ? dromer->focusId : -1;
}

// The opponent who stands diagonally across from the rok's holder, when the
// holder plays on the other side than the owner.
int32_t AcrossFromOpposingHolder(EngineObject* owner, const PlanInstruction*) {
    const int32_t h = plan::RokHolder();
    // The ids differ in their low bit only when owner and holder are on different sides; the same
    // side, no holder or no owner gives -1.
    if (h < 0 || !owner || ((owner->GetId() ^ h) & 1) == 0) return -1;
    // Adding 2 modulo 4 stays on the holder's side: for holder 3 and owner 0, 5 % 4 is 1 and the
    // result is 3.
    return 3 * ((h + 2) % 4);
}

CameraObject* MainCamera() {
    Sceneman* scene = TheSceneman();
    return scene ? dynamic_cast<CameraObject*>(scene->GetObject(kMainCameraId)) : nullptr;
}

int32_t CameraLookAt() {
    CameraObject* camera = MainCamera();
    // Both a missing camera and an unset target give 0 here, whereas CameraTracked passes -1 on.
    return camera && camera->lookAtId != -1 ? camera->lookAtId : 0;
}

int32_t CameraTracked() {
    CameraObject* camera = MainCamera();
    return camera ? camera->trackedId : -1;
}

}  // namespace

void FillPlanTables() {
    // Only these two set slots are filled; the others keep their initial null, which
    // FindSetFunction hands on.
    PlanSetTable[0] = &SetStore;
    PlanSetTable[1] = &SetArm;
    FillPlanFunctionTables();
}

void FillPlanValueTables() {
    for (int n = 0; n < kPronounCount; ++n) {
        PlanValueTable[n] = nullptr;
        GlobalValueTable[n] = nullptr;
    }
    // The general case goes in first and the list below overrides part of it; in the other order
    // every pronoun would become owner-relative.
    for (int n = 0; n < kPronounCount; ++n) PlanValueTable[n] = &OwnerRelative;
    // These words stay as they are, number included. Each number given a global function below is
    // in this list.
    for (int n : {15, 16, 17, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 37, 38, 39, 40})
        PlanValueTable[n] = &Tagged;

    // Several entries repeat an owner-relative pronoun with the human in the owner's place: 17, 25
    // and 26 match 1, 2 and 3, while 27, 28 and 29 match 10, 11 and 12.
    GlobalValueTable[15] = [](EngineObject*, const PlanInstruction*) { return Human(); };
    GlobalValueTable[17] = [](EngineObject*, const PlanInstruction*) { return Partner(Human()); };
    GlobalValueTable[25] = [](EngineObject*, const PlanInstruction*) { return FirstOpponent(Human()); };
    GlobalValueTable[26] = [](EngineObject*, const PlanInstruction*) { return SecondOpponent(Human()); };
    GlobalValueTable[27] = [](EngineObject*, const PlanInstruction*) { return 3 * Human(); };
    GlobalValueTable[28] = [](EngineObject*, const PlanInstruction*) { return 3 * FirstOpponent(Human()); };
    GlobalValueTable[29] = [](EngineObject*, const PlanInstruction*) { return 3 * SecondOpponent(Human()); };
    // Gives 5 for an even id and 4 for an odd one, the reverse of pronouns 20 and 35.
    GlobalValueTable[31] = [](EngineObject*, const PlanInstruction*) { return 5 - (Human() & 1); };
    GlobalValueTable[39] = [](EngineObject*, const PlanInstruction*) { return Human() + 41; };
    GlobalValueTable[16] = [](EngineObject*, const PlanInstruction*) { return HumanFocus(); };
    GlobalValueTable[18] = [](EngineObject*, const PlanInstruction*) { return plan::RokHolder(); };
    GlobalValueTable[19] = [](EngineObject*, const PlanInstruction*) { return RokAttachObject(); };
    GlobalValueTable[21] = [](EngineObject*, const PlanInstruction*) { return plan::RokCarrierId(); };
    // Copies the entry just set, so it has to come after it.
    GlobalValueTable[22] = GlobalValueTable[21];
    GlobalValueTable[24] = &AcrossFromOpposingHolder;
    GlobalValueTable[30] = [](EngineObject*, const PlanInstruction*) { return CameraLookAt(); };
    GlobalValueTable[37] = [](EngineObject*, const PlanInstruction*) {
        const int32_t tracked = CameraTracked();
        // Turns the -1 of an absent or idle camera into 0, as CameraLookAt does for its own
        // target.
        return tracked == -1 ? 0 : tracked;
    };
    GlobalValueTable[38] = [](EngineObject*, const PlanInstruction*) {
        return Partner(static_cast<int16_t>(CameraTracked()));
    };
}

PlanSetFn FindSetFunction(int32_t n) {
    return n >= 0 && n < kPlanSetCount ? PlanSetTable[n] : nullptr;
}

float GetPlanOperandReal(Interactor* interactor, const PlanInstruction* instruction, int index) {
    if (!instruction) return kNoLocalReal;
    // Borrows the operand reading of PlanCall through a temporary call that has only the
    // interactor and the instruction.
    return PlanCall(interactor, *instruction, nullptr, nullptr, 0).Real(index);
}

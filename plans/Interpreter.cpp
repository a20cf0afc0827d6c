/*
 * Executes the body of a firing interactor, instruction by instruction, and then carries out the
 * behaviour or plan change the body asked for. Decisions pick one of their operands to run next,
 * and their choices are packed into a 16-bit path code that can be replayed later. Actions and
 * messages may start further firings that release the interactor in the middle of its own body.
 * Its release count is therefore noted at the start and compared before the interactor is used
 * again.
 */
#include "plans/Interpreter.h"

#include "app/core/AppContext.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorParamTable.h"
#include "behaviours/base/PlanError.h"
#include "plans/PlanTables.h"
#include "scene/EngineObject.h"

namespace {

constexpr uint32_t kChangeOfPlanClass = 0x160000;
constexpr uint32_t kDecisionClass = 0x170000;
constexpr uint32_t kBlockClass = 0x40000000;
constexpr uint16_t kChangeToBehavior = 2;
constexpr uint16_t kSetTimeoutMessage = 2;
constexpr int kTimerPool = 18;

GameBehaviorObject* CurrentBehavior(EngineObject* owner) {
    PlanRuntime* running = owner ? owner->GetPlanRuntime() : nullptr;
    return running ? running->currentBehavior : nullptr;
}

int16_t TableIndex(const PlanInstruction& in) {
    return static_cast<int16_t>(plan::OperandValue(in, 0) & 0xFFFF);
}

// An absent owner or a kind without a pool makes this do nothing rather than fail the body.
void AddAgendaItem(const PlanInstruction& in, int kind, EngineObject* owner, GameBehaviorObject* behavior,
                   uint32_t value, bool withArguments) {
    AgendaItemPool* pool = owner ? FindAgendaPool(kind) : nullptr;
    if (!pool) return;
    AgendaItem* item = pool->Acquire();
    if (withArguments) {
        item->InitFromInstruction(owner, behavior, &in, value);
    } else {
        item->Init(owner, behavior);
    }
    item->Add();
}

void RunDecision(Interactor* interactor, const PlanInstruction& in, int16_t& choice, uint32_t value,
                 int16_t* pathCode) {
    // A negative code means the choices are being made and recorded here; a code of 0 or more
    // supplies them, and the decision function is not called.
    if (*pathCode < 0) {
        if (PlanFn decide = FindDecisionFunction(TableIndex(in))) {
            PlanCall call(interactor, in, pathCode, &choice, value);
            decide(call);
        }
        *pathCode = RecordChoice(*pathCode, choice);
    } else {
        choice = ReplayChoice(*pathCode);
    }
    // Operand 0 names the decision, so choice 0 runs operand 1. With three operands choices 0 and
    // 1 run something, while 2 or a negative choice runs nothing. The signed count keeps an empty
    // operand list from wrapping around in the subtraction.
    const auto count = static_cast<int>(in.operands.size());
    if (choice >= 0 && choice < count - 1)
        RunInteractorInstructions(interactor, &in.operands[static_cast<std::size_t>(choice) + 1], 1, value,
                                  pathCode);
}

// Message 57 to the owner itself, handled in full before the caller goes on.
void TellOwner(EngineObject* owner) {
    owner->DeliverMessage(kMessageBeforeSwitch, 0, static_cast<uint16_t>(kRecordPathCode), owner->GetId(), 0);
}

// The end of a firing: the behaviour switch, the re-arm countdown and the
// plan change. Nothing touches the interactor once the owner's plan changes.
void FinishFiring(Interactor* interactor, uint32_t releases) {
    EngineObject* owner = interactor->GetOwner();
    if (interactor->target < kNoBehaviorChange) {
        TellOwner(owner);
        // Handling the message may have released the interactor, and its fields could then belong
        // to another use of it. The same test follows the behaviour switch.
        if (interactor->releases != releases) return;
        if (PlanRuntime* running = owner->GetPlanRuntime())
            running->SwitchBehavior(static_cast<int>(interactor->target));
        if (interactor->releases != releases) return;
    }
    if (PlanRuntime* running = owner->GetPlanRuntime()) running->countdown = kRearmAfterFiring;
    // Both values are copied out first because the message and the plan change below may release
    // the interactor.
    const int16_t planIndex = interactor->planToChange;
    const int16_t behavior = interactor->behaviorInPlan;
    if (planIndex >= 0) {
        TellOwner(owner);
        owner->SelectPlanAndBehavior(static_cast<uint16_t>(planIndex), behavior);
    }
}

void RunBody(Interactor* interactor, uint32_t value, int16_t* pathCode) {
    // A plan change asked for by an earlier firing must not happen again. The target is not reset
    // here, so one chosen by the set-up list holds for each firing.
    interactor->planToChange = -1;
    interactor->behaviorInPlan = 0;
    const uint32_t releases = interactor->releases;
    if (const PlanInstruction* body = interactor->body)
        RunInteractorInstructions(interactor, body->operands.data(), body->operands.size(), value, pathCode);
    if (interactor->releases != releases) return;
    FinishFiring(interactor, releases);
}

}  // namespace

// Each new choice moves the code to the next layout, marked in bits 12 and 13, while bit 15 keeps
// it negative so that recording goes on. Choices 2, 3 and 1 give 0x9002, 0xA182 and 0xB262. With
// three recorded, the first has 5 bits, the second 4 and the third 3, so larger choices lose their
// upper bits.
int16_t RecordChoice(int16_t code, int16_t choice) {
    const int c = choice;
    const int p = code;
    int next;
    if (p == -1) {
        next = 0x9000 | c;
    } else if (((p >> 12) & 3) == 1) {
        next = 0xA000 | (c << 7) | (p & 0x7F);
    } else {
        next = 0xB000 | ((p >> 2) & 0x1E0) | (p & 0x1F) | ((c << 9) & 0xE00);
    }
    return static_cast<int16_t>(static_cast<uint16_t>(next & 0xFFFF));
}

// Undoes RecordChoice from the oldest choice on, leaving a shorter code behind. With bit 15
// cleared, 0xB262 is 0x3262: it yields 2 and leaves 0x2083, which yields 3 and leaves 0x1001,
// which yields 1 and leaves 0. A code of 0 takes the default branch and yields 0.
int16_t ReplayChoice(int16_t& code) {
    const int p = code;
    switch ((p >> 12) & 3) {
        case 1:
            code = 0;
            return static_cast<int16_t>(p & 0xFFF);
        case 2:
            code = static_cast<int16_t>(0x1000 | ((p >> 7) & 0x1F));
            return static_cast<int16_t>(p & 0x7F);
        default:
            code = static_cast<int16_t>(0x2000 | ((p & 0xE00) >> 2) | ((p >> 5) & 0xF));
            return static_cast<int16_t>(p & 0x1F);
    }
}

void RunInteractorInstructions(Interactor* interactor, const PlanOperand* list, std::size_t count,
                               uint32_t value, int16_t* pathCode) {
    EngineObject* owner = interactor->GetOwner();
    // Agenda items added or removed by this list belong to the behaviour current at its start,
    // even if an action switches it; the set functions ask for the current one anew.
    GameBehaviorObject* behavior = CurrentBehavior(owner);
    const uint32_t releases = interactor->releases;
    // Shared by the decisions of this list: one without a function keeps the choice of the
    // decision before it. A nested list starts at 0 again.
    int16_t choice = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (interactor->releases != releases) return;
        const PlanOperand& operand = list[i];
        if (operand.kind != PlanOperand::Statement || !operand.node) throw PlanError(kInvalidBodyInstruction);
        const PlanInstruction& in = *operand.node;
        const uint16_t subtype = plan::SubtypeOf(in);
        switch (plan::ClassOf(in)) {
            case plan::kBehaviorClass:
                if (subtype == kChangeToBehavior) {
                    // This notes the wish and no more. The switch waits for FinishFiring, so the
                    // remaining instructions still run and a later request replaces this one.
                    interactor->target = static_cast<uint32_t>(plan::OperandValue(in, 0));
                } else if (subtype == plan::kSetBehaviorParam) {
                    const int16_t n = TableIndex(in);
                    if (n >= 0 && n < kBehaviorParamCount && BehaviorParamTable[n] && owner)
                        BehaviorParamTable[n](owner, &in, CurrentBehavior(owner), n);
                }
                break;
            case kChangeOfPlanClass:
                if (subtype == 0) {
                    interactor->planToChange = static_cast<int16_t>(plan::OperandValue(in, 0) & 0xFFFF);
                    interactor->behaviorInPlan = static_cast<int16_t>(plan::OperandValue(in, 1) & 0xFFFF);
                }
                break;
            case kDecisionClass:
                RunDecision(interactor, in, choice, value, pathCode);
                break;
            case plan::kActionClass: {
                // State 3 holds back local actions and state 1 net actions; in other states both
                // run. Without an owner the state counts as 1, so local actions run and net
                // actions do not.
                const int32_t state = owner ? owner->GetControlState() : 1;
                const bool run = subtype == plan::kDoAction ||
                                 (subtype == plan::kDoLocalAction && state != 3) ||
                                 (subtype == plan::kDoNetAction && state != 1);
                if (run) {
                    if (PlanFn action = FindActionFunction(TableIndex(in))) {
                        PlanCall call(interactor, in, pathCode, nullptr, value);
                        action(call);
                    }
                } else if (subtype == plan::kSetInteractorParam) {
                    if (PlanSetFn set = FindSetFunction(TableIndex(in)))
                        set(owner, &in, CurrentBehavior(owner), interactor);
                }
                break;
            }
            case plan::kAgendaClass:
                if (subtype == plan::kAddAgendaItem) {
                    // An item with nothing but its kind is set up plainly; further operands are
                    // handed to the item to read.
                    AddAgendaItem(in, plan::OperandValue(in, 0), owner, behavior, value,
                                  in.operands.size() != 1);
                } else if (subtype == kSetTimeoutMessage) {
                    AddAgendaItem(in, kTimerPool, owner, behavior, value, true);
                } else if (subtype == plan::kRemoveAgendaItem && behavior) {
                    behavior->RemoveAgendaItemsOfKind(plan::OperandValue(in, 0));
                }
                break;
            case kBlockClass:
                // A release inside the block ends the nested list, and the test at the top of the
                // loop then ends this one too.
                RunInteractorInstructions(interactor, in.operands.data(), in.operands.size(), value,
                                          pathCode);
                break;
            default:
                throw PlanError(kInvalidBodyInstruction);
        }
    }
}

void TriggerCollInteractor(CollInteractor* interactor, uint32_t value, int16_t* pathCode, int mode) {
    // Disarmed before the tests below, so a firing turned away by its mode also waits for the next
    // arming.
    interactor->armed = 0;
    EngineObject* owner = interactor->GetOwner();
    if (!owner) return;
    const bool remote = owner->GetControlState() == 3;
    // Mode 0 runs for owners that are not remote, mode 1 for remote ones, and another mode runs
    // nothing.
    if ((mode == 0 && remote) || (mode == 1 && !remote) || (mode != 0 && mode != 1)) return;
    // No object here has an input source, so no firing is ever recorded
    // for a remote peer.
    RunBody(interactor, value, pathCode);
}

void TriggerMsgInteractor(MsgInteractor* interactor, uint32_t value, int16_t* pathCode) {
    if (!interactor->GetOwner()) return;
    RunBody(interactor, value, pathCode);
}

// How a behaviour is set up from its plan declaration, activated, given its
// agenda items and its animation.
#include <cstring>

#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/BehaviorParamTable.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "behaviours/base/PlanError.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanInstruction.h"
#include "plans/base/PlanRuntime.h"
#include "plans/base/PlanService.h"
#include "scene/EngineObject.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

namespace {

// Appends an interactor the plan layer made to one of the behaviour's lists;
// the creation may already have linked it behind the last one.
template <class T>
void AppendInteractor(T*& head, T*& last, T* made) {
    if (!last) {
        head = made;
    } else if (last != made) {
        // If made already is the last node, linking it behind itself would turn the list into a
        // ring.
        last->next = made;
    }
    last = made;
}

const char* const kInvalidSetup = "Invalid Instruction object in Behavior setup.";

constexpr int kActivateMessage = 76;
constexpr int kControlLocal = 1;
constexpr int kControlRemote = 3;

// Unlinks item, which stands behind prev (or at the head), from the owner's list.
void Unlink(EngineObject* owner, AgendaItem* prev, AgendaItem* item) {
    if (prev) {
        prev->next = item->next;
    } else {
        owner->SetAgendaHead(item->next);
    }
    // AgendaItem::Release passes the call on along next, so a link left here would release the
    // rest of the owner's list as well.
    item->next = nullptr;
}

// The item in front of item in the owner's list, through found; false when
// the item is not in the list.
bool FindInList(EngineObject* owner, AgendaItem* item, AgendaItem*& before) {
    // Stays null when item is the head, which is the form Unlink expects. After a failed search it
    // holds the list's last item, so it counts only when the result is true.
    before = nullptr;
    for (AgendaItem* p = owner->GetAgendaHead(); p; before = p, p = p->next) {
        if (p == item) return true;
    }
    return false;
}

}  // namespace

// Binds the behaviour to its owner, then carries out the declaration's operands in order:
// interactors join this behaviour's lists, parameters and actions take effect at once, and agenda
// items go straight into the owner's list. Without a declaration only the owner and its motion
// record are set. A PlanError midway leaves in place what earlier operands did.
void GameBehaviorObject::Init(EngineObject* behaviorOwner, const PlanInstruction* declaration,
                              int32_t value) {
    (void)value;
    owner = behaviorOwner;
    motion = owner ? owner->GetMotion() : nullptr;
    if (!declaration) return;
    // In a kDeclareBehavior instruction the body starts at operand 2; in others it starts at 0.
    const std::size_t first = declaration->id == plan::kDeclareBehavior ? 2 : 0;
    CollInteractor* lastColl = nullptr;
    // Interactors may be present already, so the new ones are appended behind the current tail.
    for (CollInteractor* c = collInteractors; c; c = c->next) lastColl = c;
    MsgInteractor* lastMsg = nullptr;
    for (MsgInteractor* m = msgInteractors; m; m = m->next) lastMsg = m;

    for (std::size_t n = first; n < declaration->operands.size(); ++n) {
        const PlanInstruction* in = plan::OperandInstruction(*declaration, n);
        if (!in) throw PlanError(kInvalidSetup);
        const uint16_t subtype = plan::SubtypeOf(*in);
        switch (plan::ClassOf(*in)) {
            case plan::kCollInteractorClass: {
                CollInteractor* c = ThePlanService().CreateCollInteractor(owner, in, this, lastColl);
                if (!c) break;
                AppendInteractor(collInteractors, lastColl, c);
                c->SetMode(subtype);
                break;
            }
            case plan::kMsgInteractorClass: {
                MsgInteractor* m = ThePlanService().CreateMsgInteractor(owner, in, this, lastMsg);
                if (!m) break;
                AppendInteractor(msgInteractors, lastMsg, m);
                m->SetMode(subtype);
                break;
            }
            case plan::kDebugClass:
                break;
            case plan::kBehaviorClass: {
                if (subtype != plan::kSetBehaviorParam) break;
                // Only the low 16 bits count, read as signed: 65541 gives 5, while 65535 gives -1
                // and is refused below.
                const auto id = static_cast<int16_t>(plan::OperandValue(*in, 0) & 0xFFFF);
                if (id < 0 || id >= kBehaviorParamCount || !BehaviorParamTable[id])
                    throw PlanError(kInvalidSetup);
                BehaviorParamTable[id](owner, in, this, id);
                break;
            }
            case plan::kActionClass: {
                // State 1 runs local actions but no net ones, and state 3 the reverse. Without an
                // owner the state is 0, so both sorts run.
                const int state = owner ? owner->GetControlState() : 0;
                const int32_t id = plan::OperandValue(*in, 0);
                // A declaration has no interactor: the functions are handed none.
                if (subtype == plan::kDoAction ||
                    (subtype == plan::kDoLocalAction && state != kControlRemote) ||
                    (subtype == plan::kDoNetAction && state != kControlLocal)) {
                    if (!ThePlanService().RunAction(id, *in)) throw PlanError(kInvalidSetup);
                } else if (subtype == plan::kSetInteractorParam) {
                    if (!ThePlanService().RunSetFunction(id, owner, *in, this, nullptr))
                        throw PlanError(kInvalidSetup);
                }
                break;
            }
            case plan::kAgendaClass: {
                if (subtype == plan::kAddAgendaItem) {
                    // Slots past the agenda kinds hold other singletons.
                    const int kind = static_cast<int16_t>(plan::OperandValue(*in, 0) & 0xFFFF);
                    if (kind < 0 || kind >= kAgendaKindCount) throw PlanError(kInvalidSetup);
                    AgendaItemPool* pool = FindAgendaPool(kind);
                    if (!pool) throw PlanError("The agenda-item pools are not set up.");
                    AgendaItem* item = pool->Acquire();
                    item->Init(owner, this);
                    // Add can release or even discard the item, so it must not be touched after
                    // this call.
                    item->Add();
                } else if (subtype == plan::kRemoveAgendaItem) {
                    RemoveAgendaItemsOfKind(plan::OperandValue(*in, 0));
                }
                break;
            }
            default:
                throw PlanError(kInvalidSetup);
        }
    }
}

// The part of activation that does not depend on fixed plans. Activate adds the event hand-over
// when they are on, and subclasses such as BehObj_Fly call the two steps themselves to apply
// another condition.
void GameBehaviorObject::StartActivation() {
    if (!owner) return;
    owner->PostMessageFrom(kActivateMessage, 0, owner->GetId());
    countdown = static_cast<int16_t>(reset);
    if (activateAnimation) owner->PlayAnimation(activateAnimation, activateSpeed, activateMode);
}

void GameBehaviorObject::HandOverStoredEvent() {
    // An event counts as stored only when both its object and its message are set.
    if (!owner || storedEvent.object == kNoObject || storedEvent.message == kNoMessage) return;
    owner->SetTriggerNotify(0, storedEvent.object, storedEvent.message, storedEvent.value);
}

void GameBehaviorObject::Activate() {
    if (!owner) return;
    StartActivation();
    if (FixedPlansEnabled()) HandOverStoredEvent();
}

void GameBehaviorObject::InstallAgenda() {
    if (!owner) return;

    // Take out what this behaviour does not keep.
    AgendaItem* prev = nullptr;
    for (AgendaItem* item = owner->GetAgendaHead(); item;) {
        // Read before anything else, because unlinking and Remove both clear item->next.
        AgendaItem* following = item->next;
        bool inList = true;
        // The range test keeps an unusual kind from indexing outside dropFlags; such an item is
        // not dropped here.
        if (item->kind >= 0 && item->kind < kAgendaKindCount && dropFlags[item->kind]) {
            Unlink(owner, prev, item);
            inList = false;
            // An item that no behaviour owns is released once it is unlinked. An owned one stays
            // with its behaviour, which can install it again.
            if (!item->ownedByBehavior) {
                item->Release();
                item = following;
                continue;
            }
        }
        // With keep set, only dropFlags decide what leaves the list. Without it, unowned items and
        // those that end with their behaviour go too, even an owned item that was just unlinked.
        if (!keep && (item->EndsWithBehavior() || !item->ownedByBehavior)) {
            if (inList) {
                item->Remove();
            } else {
                item->Release();
            }
            inList = false;
        }
        // Moves only past items that stay, so prev remains the true predecessor for the next
        // Unlink.
        if (inList) prev = item;
        item = following;
    }

    // Merge the behaviour's own items in; prev always stands directly in
    // front of cur.
    prev = nullptr;
    AgendaItem* cur = owner->GetAgendaHead();
    auto LinkAfter = [this](AgendaItem* before, AgendaItem* item) {
        if (before) {
            before->next = item;
        } else {
            owner->SetAgendaHead(item);
        }
    };
    int checked = -1;
    // Both the list and the agenda array are walked forward only, so the array must be in
    // ascending order of kind for the list to stay sorted. For example, a list of kinds 2 and 7
    // merged with own items of kinds 5 and 7 becomes 2, 5, 7, with the own 7 in place of the old
    // one.
    for (int n = 0; n < kBehaviorAgendaSize && agenda[n];) {
        AgendaItem* a = agenda[n];
        // One own item may take several rounds while cur advances; checked limits the search of
        // the list to the first of them.
        if (n != checked && a != cur) {
            checked = n;
            // An own item that already stands elsewhere in the list moves to
            // where the pass puts it, so that it is never linked twice.
            AgendaItem* before = nullptr;
            // The item is linked directly in front of cur already, as when two neighbouring slots
            // hold the same one. Unlinking it would leave prev outside the list.
            if (a == prev) {
                ++n;
                continue;
            }
            // Since a is neither prev nor cur here, taking it out does not part the two.
            if (FindInList(owner, a, before)) Unlink(owner, before, a);
        }
        if (!cur) {
            a->next = nullptr;
            LinkAfter(prev, a);
            prev = a;
            ++n;
        } else if (a->kind > cur->kind) {
            prev = cur;
            cur = cur->next;
        } else if (a == cur) {
            // This case has to come before the one for equal kinds: there a and cur would be the
            // same item, and clearing cur->next would cut off the rest of the list.
            prev = a;
            cur = a->next;
            ++n;
        } else if (a->kind == cur->kind) {
            a->next = cur->next;
            cur->next = nullptr;
            // The own item takes the place of the one of its kind, and the walk goes on behind it.
            LinkAfter(prev, a);
            prev = a;
            cur = a->next;
            ++n;
        } else {
            a->next = cur;
            LinkAfter(prev, a);
            prev = a;
            ++n;
        }
    }

    // The message handlers: the plan's own, then this behaviour's.
    owner->ClearMessageHandlers();
    auto addHandlers = [this](MsgInteractor* list) {
        for (MsgInteractor* m = list; m; m = m->next) {
            const int mode = m->GetMode();
            // An interactor without an owner counts as state 0, so it is added only if its mode is
            // 0.
            const int state = m->GetOwner() ? m->GetOwner()->GetControlState() : 0;
            if (mode == 0 || (mode == 1 && state == kControlLocal) ||
                (mode == 2 && state == kControlRemote)) {
                owner->AddMessageHandler(m);
            }
        }
    };
    if (PlanRuntime* plan = owner->GetPlanRuntime()) addHandlers(plan->planMsgInteractors);
    addHandlers(msgInteractors);
}

// Takes every item of the kind off the owner's list, not just the first, since some kinds allow
// several. Items owned by a behaviour are only unlinked; the others go through Remove, which also
// releases them.
void GameBehaviorObject::RemoveAgendaItemsOfKind(int32_t kind) {
    if (!owner) return;
    AgendaItem* prev = nullptr;
    for (AgendaItem* item = owner->GetAgendaHead(); item;) {
        AgendaItem* following = item->next;
        if (item->kind == kind) {
            if (item->ownedByBehavior) {
                Unlink(owner, prev, item);
            } else {
                item->Remove();
            }
        } else {
            prev = item;
        }
        item = following;
    }
}

void GameBehaviorObject::PlayAnimation() {
    if (!playAnimation || !owner) return;
    // The limp applies only to objects with ids up to 3 that really are players.
    if (owner->GetId() <= 3) {
        auto* player = dynamic_cast<PlayerObject*>(owner);
        BehaviorAnimations& animations = TheBehaviorAnimations();
        // The limit itself does not limp: 29.9 does, 30 does not.
        if (player && GetRating(player->ratings, 15) < 30.0f) {
            const char* current = animations.AssemblyName(playAnimation);
            const char* limp = nullptr;
            if (current && std::strcmp(current, "AA_Skate_Std") == 0) {
                limp = "AA_LimpSkate";
            } else if (current && std::strcmp(current, "AA_Skatefast") == 0) {
                limp = "AA_LimpSpeed";
            }
            // The swap is stored in the behaviour, so this method does not go back to the regular
            // animation if the rating rises later. Animations other than the two named above stay
            // as they are.
            if (limp) playAnimation = animations.FindAssembly(limp);
        }
    }
    // StartActivation plays activateAnimation, so a later activation starts with the same
    // animation, limp included, but at its own speed and mode.
    activateAnimation = playAnimation;
    owner->PlayAnimation(playAnimation, playSpeed, playMode);
}

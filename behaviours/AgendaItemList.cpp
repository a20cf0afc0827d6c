// Adding an agenda item to its object's list, taking it off, and its return
// to the pool.
#include "behaviours/AgendaPools.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/base/AgendaItem.h"
#include "scene/EngineObject.h"

bool IsAvoidTargetFree(EngineObject* owner, EngineObject* object) {
    for (AgendaItem* item = owner->GetAgendaHead(); item; item = item->next) {
        if (item->kind == 0) return true;
        if (item->kind == kAgendaAvoidObjects) {
            auto* avoider = static_cast<CAvoidObjects*>(item);
            if (avoider->avoided[0] == object || avoider->avoided[1] == object) return false;
        }
    }
    return true;
}

namespace {

// Clears the slots whose object another avoider already keeps clear of; false
// when none is left.
bool KeepsAnythingToAvoid(EngineObject* owner, CAvoidObjects* avoider) {
    for (EngineObject*& object : avoider->avoided) {
        if (object && !IsAvoidTargetFree(owner, object)) object = nullptr;
    }
    return avoider->avoided[0] || avoider->avoided[1];
}

}  // namespace

bool AgendaItem::Add() {
    if (!owner) {
        Release();
        return true;
    }
    AgendaItem* prev = nullptr;
    AgendaItem* cur = owner->GetAgendaHead();
    while (cur && cur->kind < kind) {
        prev = cur;
        cur = cur->next;
    }
    auto linkAfterPrev = [&](AgendaItem* following) {
        next = following;
        if (prev) {
            prev->next = this;
        } else {
            owner->SetAgendaHead(this);
        }
    };
    if (!cur) {
        linkAfterPrev(nullptr);
        return true;
    }
    if (cur->kind == kind && !AllowsSeveral()) {
        AgendaItem* following = cur->next;
        if (cur->ownedByBehavior) {
            // It stays with its behaviour, which installs it again later.
            cur->next = nullptr;
        } else {
            cur->Remove();
        }
        linkAfterPrev(following);
        return true;
    }
    if (prev && AllowsSeveral() && kind == kAgendaAvoidObjects) {
        auto* avoider = static_cast<CAvoidObjects*>(this);
        if (!KeepsAnythingToAvoid(owner, avoider)) {
            // The only way a pool shrinks: the avoider is gone after this.
            if (auto* pool = dynamic_cast<CAvoidObjectsPool*>(FindAgendaPool(kAgendaAvoidObjects))) {
                pool->Discard(this);
            }
            return false;
        }
    }
    linkAfterPrev(cur);
    return true;
}

void AgendaItem::Remove() {
    if (!owner) return;
    AgendaItem* head = owner->GetAgendaHead();
    if (head == this) {
        owner->SetAgendaHead(next);
    } else {
        for (AgendaItem* p = head; p; p = p->next) {
            if (p->next == this) {
                p->next = next;
                break;
            }
        }
    }
    next = nullptr;
    Release();
}

void AgendaItem::Release() {
    if (next) next->Release();
    next = nullptr;
}

void AgendaItem::ReleaseToPool() {
    if (released) return;
    released = 1;
    owner = nullptr;
    next = nullptr;
    if (AgendaItemPool* pool = FindAgendaPool(kind)) pool->Release(this);
}

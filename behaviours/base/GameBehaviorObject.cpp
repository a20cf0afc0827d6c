/*
 * Releases behaviours and manages the interactors and agenda items they hold. Release walks the
 * whole list from this behaviour on, and ReleaseOwn empties one behaviour and returns it to its
 * pool. Tick runs a countdown that arms the interactors.
 */
#include "behaviours/base/GameBehaviorObject.h"

#include "behaviours/base/NodePool.h"
#include "plans/base/Interactor.h"

void GameBehaviorObject::Release() {
    // The rest of the list goes back last first, as it always has, but in a
    // loop: a plan file sets the list's length. The list is turned round in
    // place, then each behaviour released from what was its tail.
    GameBehaviorObject* reversed = nullptr;
    for (GameBehaviorObject* b = this; b;) {
        GameBehaviorObject* following = b->next;
        b->next = reversed;
        reversed = b;
        b = following;
    }
    while (reversed) {
        // The link is saved first because ReleaseOwn clears next and may hand the object back to
        // its pool.
        GameBehaviorObject* following = reversed->next;
        reversed->ReleaseOwn();
        reversed = following;
    }
}

void GameBehaviorObject::ReleaseOwn() {
    for (CollInteractor* c = collInteractors; c;) {
        // Each successor is read before the release, after which the interactor must not be
        // touched.
        CollInteractor* following = c->next;
        c->Release();
        c = following;
    }
    collInteractors = nullptr;
    for (MsgInteractor* m = msgInteractors; m;) {
        MsgInteractor* following = m->next;
        m->Release();
        m = following;
    }
    msgInteractors = nullptr;
    for (AgendaItem*& item : agenda) {
        if (!item) continue;
        item->Release();
        item = nullptr;
    }
    owner = nullptr;
    motion = nullptr;
    activateAnimation = nullptr;
    playAnimation = nullptr;
    next = nullptr;
    activateSpeed = playSpeed = -1.0f;
    activateMode = playMode = -1;
    storedEvent = BehaviorEvent{};
    countdown = -1;
    reset = 10;
    keep = 0;
    // This comes last: the fields must be back at their defaults before the pool can hand the
    // object out again.
    if (m_pool) m_pool->Release(this);
}

void GameBehaviorObject::SetInteractorsArmed(int32_t armed) {
    for (CollInteractor* c = collInteractors; c; c = c->next) {
        // An interactor at -1 is left out of both arming and disarming.
        if (c->GetArmed() != -1) c->SetArmed(armed);
    }
    for (MsgInteractor* m = msgInteractors; m; m = m->next) {
        if (m->GetArmed() != -1) m->SetArmed(armed);
    }
}

void GameBehaviorObject::Tick() {
    const int16_t c = countdown;
    countdown = static_cast<int16_t>(static_cast<uint16_t>(c) - 1u);
    // The value before the decrement decides, so a countdown of 2 arms the interactors on the
    // third tick.
    if (c == 0) SetInteractorsArmed(1);
}

void GameBehaviorObject::NumberCollInteractors(int16_t first) {
    for (CollInteractor* c = collInteractors; c; c = c->next) c->index = first++;
}

AgendaItem* GameBehaviorObject::FindOwnItem(int32_t kind) const {
    for (AgendaItem* item : agenda) {
        // The search ends at the first empty slot, so agenda entries must be filled from the front
        // without gaps.
        if (!item) break;
        if (item->kind == kind) return item;
    }
    return nullptr;
}

bool GameBehaviorObject::SetDropFlag(int32_t kind, uint8_t value) {
    // The kind indexes the flag array directly, so one out of range is refused and changes
    // nothing.
    if (kind < 0 || kind >= kAgendaKindCount) return false;
    dropFlags[kind] = value;
    return true;
}

#pragma once

#include <cstdint>

#include "app/core/GameSingletons.h"
#include "behaviours/base/NodePool.h"
#include "plans/base/PlanInstruction.h"
#include "plans/base/PlanService.h"

class EngineObject;
class Interactor;

constexpr uint32_t kNoBehaviorChange = 0xABCDABCB;
constexpr uint32_t kPreviousBehavior = 0xABCDABCA;

// The reactions a plan arms: collision interactors fire on a bubble contact,
// message interactors on a scene message.
class Interactor {
public:
    virtual ~Interactor() = default;

    // Gives the interactor back to its pool.
    virtual void Release() {}
    // 1 may fire, 0 disarmed, -1 off: never re-armed by a behaviour countdown.
    virtual int GetArmed() const { return armed; }
    // 0 always registered, 1 only for a locally controlled owner, 2 only for
    // a remotely controlled one.
    virtual void SetMode(int m) { mode = static_cast<uint32_t>(m); }
    virtual int GetMode() const { return static_cast<int>(mode); }
    virtual EngineObject* GetOwner() const { return owner; }
    virtual int16_t GetMessageId() const { return -1; }
    virtual int16_t GetBubbleA() const { return -1; }
    virtual int16_t GetBubbleB() const { return -1; }
    virtual int16_t GetSender() const { return -1; }
    virtual void SetArmed(int state) { armed = state; }

    EngineObject* owner = nullptr;
    // The Enable instruction whose operands run when the interactor fires.
    const PlanInstruction* body = nullptr;
    int armed = 0;
    // A behaviour index, kPreviousBehavior or kNoBehaviorChange.
    uint32_t target = 0;
    uint32_t mode = 0;
    // Set by a plan change in the body; -1 is none.
    int16_t planToChange = -1;
    int16_t behaviorInPlan = -1;
    // The handler slot that EngineObject::AddMessageHandler gave it.
    int16_t handlerSlot = -1;
    // The collision interactor's number within its plan.
    int16_t index = -1;
    // Counts the returns to the pool, so that a run learns when a nested
    // firing gave its interactor back.
    uint32_t releases = 0;

protected:
    // A stored id: a run-time pronoun follows the match, anything else is
    // the id in its low 16 bits.
    int16_t ResolveId(uint32_t stored) const {
        if ((stored >> 16) != 0xFEDC) return static_cast<int16_t>(stored & 0xFFFF);
        return static_cast<int16_t>(
            ThePlanService().GlobalValue(static_cast<uint16_t>(stored & 0xFFFF), owner, body));
    }
};

class CollInteractor : public Interactor {
public:
    void Release() override;
    int16_t GetBubbleA() const override { return ResolveId(firstColObj); }
    int16_t GetBubbleB() const override { return ResolveId(secondColObj); }

    // mode 0 from the collision test (value 0, argument -1), mode 1 from a
    // device command. Firing disarms it.
    virtual void Trigger(int value, int argument, int mode) {
        armed = 0;
        int16_t pathCode = static_cast<int16_t>(argument);
        ThePlanService().FireColl(this, static_cast<uint32_t>(value), &pathCode, mode);
    }

    // Collision objects A and B as declared: an id or a run-time pronoun.
    uint32_t firstColObj = 0xFFFFFFFF;
    uint32_t secondColObj = 0xFFFFFFFF;
    CollInteractor* next = nullptr;
};

class MsgInteractor : public Interactor {
public:
    void Release() override;
    int16_t GetMessageId() const override { return static_cast<int16_t>(messageId); }
    int16_t GetSender() const override { return static_cast<int16_t>(senderId & 0xFFFF); }

    // Records the sender, then triggers the handler; the trigger may change aux.
    void Deliver(int value, uint16_t& aux, int sender) {
        senderId = sender;
        Trigger(value, aux);
    }

    int messageId = 142;  // 0..141; 142 is none
    int senderId = 0;
    MsgInteractor* next = nullptr;

protected:
    virtual void Trigger(int value, uint16_t& aux) {
        int16_t pathCode = static_cast<int16_t>(aux);
        ThePlanService().FireMsg(this, static_cast<uint32_t>(value), &pathCode);
        aux = static_cast<uint16_t>(pathCode);
    }
};

// Pool sizes past the first interactor of each pool.
inline int16_t g_CollInteractorPoolCount = 100;
inline int16_t g_MsgInteractorPoolCount = 350;

using CollInteractorPool =
    NodePool<CollInteractor, &CollInteractor::next, CollInteractor, g_CollInteractorPoolCount>;
using MsgInteractorPool =
    NodePool<MsgInteractor, &MsgInteractor::next, MsgInteractor, g_MsgInteractorPoolCount>;

inline CollInteractorPool* FindCollInteractorPool() {
    return g_GameSingletons[GameSingletons::CollInteractorPool].Get<CollInteractorPool>();
}
inline MsgInteractorPool* FindMsgInteractorPool() {
    return g_GameSingletons[GameSingletons::MsgInteractorPool].Get<MsgInteractorPool>();
}

inline void CollInteractor::Release() {
    ++releases;
    armed = 0;
    body = nullptr;
    next = nullptr;
    if (CollInteractorPool* pool = FindCollInteractorPool()) pool->Release(this);
}

inline void MsgInteractor::Release() {
    ++releases;
    armed = 0;
    body = nullptr;
    next = nullptr;
    if (MsgInteractorPool* pool = FindMsgInteractorPool()) pool->Release(this);
}

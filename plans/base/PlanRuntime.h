#pragma once
#include <cstdint>
#include <initializer_list>

#include "behaviours/base/GameBehaviorObject.h"
#include "plans/base/Interactor.h"

class EngineObject;

// One object's running plan: its behaviours, the current one, and the
// collision interactors armed by the plan itself.
class PlanRuntime {
public:
    virtual ~PlanRuntime() = default;

    // The per-tick step of the plan.
    virtual void Tick() {}
    // Makes behaviour n current (0xABCDABCA: the previous one).
    virtual void SwitchBehavior(int n) { (void)n; }
    // Returns the plan's interactors, agenda items and behaviours to their pools.
    virtual void Clear() {}

    // The current behaviour's collision interactors, in arming order.
    CollInteractor* BehaviorCollInteractors() const {
        return currentBehavior ? currentBehavior->collInteractors : nullptr;
    }
    // The n-th collision interactor: the plan's own first, then the behaviour's.
    CollInteractor* GetCollInteractor(int n) const {
        for (CollInteractor* list : {planCollInteractors, BehaviorCollInteractors()}) {
            for (CollInteractor* c = list; c; c = c->next) {
                if (n-- == 0) return c;
            }
        }
        return nullptr;
    }

    EngineObject* owner = nullptr;
    const char* planName = nullptr;  // not owned
    int16_t planIndex = 0;
    GameBehaviorObject* behaviors = nullptr;
    GameBehaviorObject* currentBehavior = nullptr;
    int16_t currentBehaviorIndex = 0;
    CollInteractor* planCollInteractors = nullptr;
    MsgInteractor* planMsgInteractors = nullptr;
};

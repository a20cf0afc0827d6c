#pragma once
#include <cstdint>
#include <vector>

#include "behaviours/base/GameBehaviorObject.h"
#include "plans/base/Interactor.h"

class EngineObject;

// A plan as the word stream holds it: one 8-byte slot per word, the word in
// the low half.
using PlanWords = std::vector<uint64_t>;

// One object's plan: its decoded instructions and, while it runs, its
// behaviours, the current one and the plan-global interactors. The plan layer
// derives the real run time; the scene reaches it through these.
class PlanRuntime {
public:
    virtual ~PlanRuntime() = default;

    // The per-tick step of the plan.
    virtual void Tick() {}
    // Builds the plan to run, falling back to the minimal plan after
    // reporting; false when not even that runs.
    virtual bool Instantiate() { return false; }
    // Makes behaviour n current (0xABCDABCA: the previous one).
    virtual void SwitchBehavior(int n) { (void)n; }
    // Returns the plan's interactors, agenda items and behaviours to their pools.
    virtual void Clear() {}
    // Behaviour n of the list (0xABCDABCA: the previous one), without wrapping.
    virtual GameBehaviorObject* GetBehavior(int n) const {
        (void)n;
        return currentBehavior;
    }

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
    int16_t previousBehaviorIndex = 0;
    CollInteractor* planCollInteractors = nullptr;
    MsgInteractor* planMsgInteractors = nullptr;
    int16_t planCollCount = 0;
    // Counts down to the re-arming of the plan-global collision interactors.
    int16_t countdown = 0;
};

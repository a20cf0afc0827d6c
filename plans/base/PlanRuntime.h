#pragma once
#include <cstdint>
#include <memory>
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

// What the scene needs of the plan layer to keep an object's plans; installed
// at start-up. Without them an object has no plans.
struct PlanRuntimeHooks {
    // The shipped words and the fixed ones of the named plan; fixed is false
    // when there is no usable fix. Both empty when the file cannot be read.
    void (*loadBinaryPlan)(const char* name, PlanWords& shipped, PlanWords& fixed, bool& hasFix) = nullptr;
    std::unique_ptr<PlanRuntime> (*createRuntime)() = nullptr;
    // Decodes and adopts the words (owner, name and index already set);
    // false, after reporting a malformed stream, when they give no plan.
    bool (*decode)(PlanRuntime* runtime, const PlanWords& words) = nullptr;
    // Instantiates, falling back to the minimal plan after reporting; false
    // when not even that runs.
    bool (*instantiate)(PlanRuntime* runtime) = nullptr;
};
inline PlanRuntimeHooks g_PlanRuntimeHooks;

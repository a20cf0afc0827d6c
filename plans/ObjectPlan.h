#pragma once
// The plan run time of one object: decoding a word stream into instructions,
// instantiating the plan's behaviours and plan-global interactors, and
// switching between the behaviours while it runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/KeyedHash.h"
#include "plans/base/PlanInstruction.h"
#include "plans/base/PlanRuntime.h"

// The pronouns a plan may name; the decoder resolves the owner-relative ones,
// the run time the others.
constexpr int kPronounCount = 57;
using PlanValueFn = uint32_t (*)(PlanRuntime& runtime, uint32_t word);
using GlobalValueFn = int32_t (*)(EngineObject* owner, const PlanInstruction* instruction);
extern PlanValueFn PlanValueTable[kPronounCount];
extern GlobalValueFn GlobalValueTable[kPronounCount];

constexpr int kMaxDecodeDepth = 256;
constexpr int16_t kPlanRearmTicks = 10;

// Everything one decoding made: the top-level instructions, each owning its
// operands. A decode for another owner (RebindDecode) makes anew only the
// instructions that read something of the owner, and borrows every other
// one from the decode it was made from, which it keeps alive.
struct DecodedPlan {
    std::vector<std::unique_ptr<PlanInstruction>> instructions;
    // Of a decode from words: the operands whose values came from the owner
    // (with the pronoun's word, or 0 for a plan's name) and the instructions
    // that hold one at any depth.
    std::unordered_map<const PlanOperand*, uint32_t> ownerOperands;
    std::unordered_set<const PlanInstruction*> ownerNodes;
    // Of a rebound decode: the decode its other instructions belong to, and
    // the places that hold them.
    std::shared_ptr<const DecodedPlan> base;
    std::vector<std::unique_ptr<PlanInstruction>*> borrowed;

    DecodedPlan() = default;
    DecodedPlan(DecodedPlan&&) noexcept = default;
    DecodedPlan& operator=(DecodedPlan&& other) noexcept;
    ~DecodedPlan();
};

// The built-in plan that runs when an object's own does not: one in-place
// behaviour named "x".
const PlanWords& MinimalPlan();

class ObjectPlan : public PlanRuntime {
public:
    ObjectPlan() = default;
    ObjectPlan(const ObjectPlan&) = delete;
    ObjectPlan& operator=(const ObjectPlan&) = delete;
    ~ObjectPlan() override;

    void Tick() override;
    bool Instantiate() override;
    void SwitchBehavior(int n) override;
    void Clear() override;
    GameBehaviorObject* GetBehavior(int n) const override;

    // Builds the plan from the adopted instructions; false when there are none.
    bool InstantiatePlan();
    // Adopts what the last decoding built (adoptStaging), or nothing, which
    // gives up the decoded plan.
    void Attach(EngineObject* newOwner, bool adoptStaging);
    // Runs a decode made for another run time that reads its words the same
    // way: the instructions are shared, never changed while a plan runs.
    void Share(std::shared_ptr<const DecodedPlan> plan, int32_t slots);
    // The decode adopted, for a run time that would read the words the same way.
    const std::shared_ptr<const DecodedPlan>& Decoded() const { return m_adopted; }
    // Decodes and adopts; false when the words decode to nothing.
    bool AdoptWords(const PlanWords& words);
    bool LoadMinimalPlan();

    bool HasInstructions() const { return m_hasInstructions; }
    const std::vector<std::unique_ptr<PlanInstruction>>& Instructions() const;
    std::size_t InstructionCount() const { return Instructions().size(); }

    std::vector<float> localReals;
    // Interactors the set functions keep by number.
    std::vector<Interactor*> pointerSlots;
    int32_t pointerSlotCount = 0;
    DecodedPlan staging;

private:
    friend bool DecodePlanTopLevel(ObjectPlan& runtime, const PlanWords& words);

    std::shared_ptr<const DecodedPlan> m_adopted;
    bool m_hasInstructions = false;
};

// Decodes one item at the cursor into out; true when it was an instruction.
// Throws a text on a malformed stream.
bool DecodeArg(ObjectPlan& runtime, int depth, const PlanWords& words, std::size_t& cursor, PlanOperand& out,
               bool& planNameFlag);
// Decodes the whole stream into the runtime's staging plan; false when there
// are no words. Throws a text on a malformed stream.
bool DecodePlanTopLevel(ObjectPlan& runtime, const PlanWords& words);

// What a decode read of its owner: the owner-relative pronouns it resolved
// and the plan names it looked up, each once. Two owners that give the same
// values for these get the same instructions from the same words.
struct DecodeReads {
    std::vector<uint16_t> pronouns;
    std::vector<std::string> planNames;
    // planNames as a set: a plan of tens of thousands of names checks each once.
    KeyedNameSet planNameSet;
    // Each operand so read, with the pronoun's word or 0 for a plan's name.
    std::vector<std::pair<const PlanOperand*, uint32_t>> operands;
};
// Collects, while alive, what the decodes on this thread read of their owner.
class ScopedDecodeReads {
public:
    explicit ScopedDecodeReads(DecodeReads& into);
    ~ScopedDecodeReads();
    ScopedDecodeReads(const ScopedDecodeReads&) = delete;
    ScopedDecodeReads& operator=(const ScopedDecodeReads&) = delete;

private:
    DecodeReads* m_outer;
};
// The owner's plans by name, for the decodes on this thread while it lives: a
// CHANGE_OF_PLAN name costs a look-up, not a walk of the owner's list. The
// first name not found is reported as the owner reports it; the others are
// counted and told in one line, naming the plan, as the scope ends.
class ScopedPlanNames {
public:
    // firstIndex: each of the owner's plan names with the index of its first
    // place in the owner's list. Outlives the scope.
    ScopedPlanNames(const KeyedNameMap<uint16_t>& firstIndex, std::string planName);
    ~ScopedPlanNames();
    ScopedPlanNames(const ScopedPlanNames&) = delete;
    ScopedPlanNames& operator=(const ScopedPlanNames&) = delete;

    // The index of the plan named, or 0xFFFF.
    uint16_t Find(EngineObject* owner, const std::string& name);
    // Look-ups of names the owner does not have.
    uint64_t Unfound() const { return m_unfound; }

private:
    const KeyedNameMap<uint16_t>& m_firstIndex;
    std::string m_planName;
    uint64_t m_unfound = 0;
    ScopedPlanNames* m_outer;
    int m_unwinding;
};

// The same plan for runtime's owner, from a decode (from words) for another:
// what reads nothing of the owner is shared. Null when a stop or the load's
// budget cuts it short.
std::shared_ptr<const DecodedPlan> RebindDecode(const std::shared_ptr<const DecodedPlan>& base,
                                                ObjectPlan& runtime);
// The plans decoded from words this run (the minimal plan aside), and the
// decodes made from another for a new owner: for tests.
uint64_t PlanDecodeCount();
uint64_t PlanRebindCount();

// Interactor creation: from the pools, set up from the declaration and linked
// after previous, else at the head of the behaviour's list, else at the head
// of the plan-global list of runtime (the owner's running plan when null).
CollInteractor* CreateCollInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                     GameBehaviorObject* behavior, CollInteractor* previous,
                                     PlanRuntime* runtime = nullptr);
MsgInteractor* CreateMsgInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                   GameBehaviorObject* behavior, MsgInteractor* previous,
                                   PlanRuntime* runtime = nullptr);
CollInteractor* SetupCollInteractor(CollInteractor* interactor, EngineObject* owner,
                                    const PlanInstruction* declaration);
MsgInteractor* SetupMsgInteractor(MsgInteractor* interactor, EngineObject* owner,
                                  const PlanInstruction* declaration);

// Decodes a plan for an owner, reporting a malformed stream; false when it
// gives no instructions.
bool CompileObjectPlan(ObjectPlan& runtime, const PlanWords& words);
// Instantiates, and on an empty or failed plan reports it and falls back to
// the minimal plan. False when not even that runs.
bool InstantiateOrFallBack(ObjectPlan& runtime);

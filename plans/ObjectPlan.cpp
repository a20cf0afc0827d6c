/*
 * Turns the words of a binary plan into a tree of instructions and builds a running plan from it.
 * DecodePlanTopLevel fills the staging area, Attach turns that into the adopted, read-only plan,
 * and InstantiatePlan takes behaviours and interactors from their pools as the tree declares. Tick
 * and SwitchBehavior then drive the running plan, and Clear gives everything back. An adopted plan
 * can be shared between objects; RebindDecode makes a variant for another owner that copies just
 * the parts depending on the owner. Interactors point into the adopted tree, so it must stay until
 * Clear has run.
 */
#include "plans/ObjectPlan.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "base/LoadBudget.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/base/PlanError.h"
#include "plans/PlanLoader.h"
#include "plans/PlanTables.h"
#include "scene/EngineObject.h"

// Indexed by the low half of a pronoun word. An empty entry leaves the word in the plan as
// written.
PlanValueFn PlanValueTable[kPronounCount] = {};
GlobalValueFn GlobalValueTable[kPronounCount] = {};

namespace {

constexpr uint32_t kInstructionMarker = 0xABCDEFFF;
constexpr uint32_t kStringMarker = 0xABCDEFFE;
constexpr uint32_t kEndPlan = 0xFFFF0000;
constexpr uint32_t kChangeOfPlan = 0x160000;
// The same number as kChangeOfPlan: at the top level of a plan it declares local reals, inside a
// body it asks for another plan.
constexpr uint32_t kLocalRealsClass = 0x160000;
constexpr uint32_t kSetInteractorParam = 0x180001;
constexpr uint32_t kGlobalInteractors = 0x1B0000;
constexpr uint32_t kEnable = 0x80000000;
constexpr std::size_t kMaxStringLength = 31;
constexpr int kSetFunctionCount = 2;

constexpr const char* kStreamEnds = "ERROR: Binary plan ends inside an instruction\n";
constexpr const char* kTooDeep = "ERROR: Binary plan nested too deeply\n";
constexpr const char* kLongString = "ERROR: String longer than 31 characters in binary plan\n";
constexpr const char* kBadPronoun = "ERROR: Unknown pronoun in binary plan\n";
constexpr const char* kNotTopLevel = "ERROR: No Instruction returned from DecodeArg at Top Level\n";
constexpr const char* kBadDeclaration = "ERROR: Behavior declaration without a valid id and name\n";
constexpr const char* kNegativeLocals = "ERROR: Negative number of local reals\n";
constexpr const char* kExpectedBehavior = "Expected a Behavior Declaration\n";
constexpr const char* kBadGlobal = "Invalid Instruction object in global interactor setup\n";
constexpr const char* kBadTopLevel = "Invalid Instruction in Plan Instantiation\n\n";
constexpr const char* kNoBehavior = "ERROR: Plan declares no behavior\n";
constexpr const char* kNoBehaviorPool = "ERROR: No pool for a declared behavior\n";
constexpr const char* kBadCollSetup = "Invalid Instruction object in CollInteractor setup\n";
constexpr const char* kBadMsgSetup = "Invalid Instruction object in MsgInteractor setup\n";

// Dropping whatever lies above 32 bits lets a word compare equal to the markers.
uint32_t WordAt(const PlanWords& words, std::size_t i) {
    return static_cast<uint32_t>(words[i] & 0xFFFFFFFFu);
}

// Checked at decoding and again before building, because the id picks the pool and the name is
// read from operand 1 without further tests.
bool IsBehaviorDeclaration(const PlanInstruction& in) {
    if (in.id != plan::kDeclareBehavior || in.operands.size() < 2) return false;
    const PlanOperand& id = in.operands[0];
    return id.kind == PlanOperand::Value && id.value >= 0 && id.value < kBehaviorIdCount &&
           in.operands[1].kind == PlanOperand::String;
}

// The set-up list of an interactor declaration, from operand first on.
template <class T>
void SetupList(T* interactor, EngineObject* owner, const PlanInstruction& declaration, std::size_t first,
               const char* error) {
    for (std::size_t n = first; n < declaration.operands.size(); ++n) {
        const PlanInstruction* in = plan::OperandInstruction(declaration, n);
        if (!in) throw PlanError(error);
        // Nothing is run here: the list sets fields of the interactor and notes its body. A set-up
        // instruction outside these classes is an error, while an action other than the
        // set-parameter one is passed over.
        switch (plan::ClassOf(*in)) {
            case plan::kDebugClass:
                break;
            case plan::kBehaviorClass:
                if (plan::SubtypeOf(*in) == 2)
                    interactor->target = static_cast<uint32_t>(plan::OperandValue(*in, 0));
                break;
            case plan::kActionClass: {
                if (in->id != kSetInteractorParam) break;
                const int32_t id = plan::OperandValue(*in, 0);
                if (id < 0 || id >= kSetFunctionCount) throw PlanError(error);
                PlanRuntime* running = owner ? owner->GetPlanRuntime() : nullptr;
                GameBehaviorObject* behavior = running ? running->currentBehavior : nullptr;
                if (PlanSetFn set = FindSetFunction(id)) set(owner, in, behavior, interactor);
                break;
            }
            case kEnable:
                // The body is pointed to, not copied, so the decoded plan must outlive the
                // interactor. With several such blocks the last one counts.
                interactor->body = in;
                break;
            default:
                throw PlanError(error);
        }
    }
}

template <class T, class Pool>
T* Acquire(Pool* pool) {
    // Throwing a PlanError sends missing pools down the same path as a broken plan, to the callers
    // that report it and clean up.
    if (!pool) throw PlanError("ERROR: The interactor pools are not set up\n");
    return pool->Acquire();
}

// Walks n steps from head without wrapping; stops at the last one.
GameBehaviorObject* Walk(GameBehaviorObject* head, int16_t n) {
    GameBehaviorObject* b = head;
    for (int i = 0; b && i < n && b->next; ++i) b = b->next;
    return b;
}

}  // namespace

const PlanWords& MinimalPlan() {
    // One behaviour declaration with two operands, the id 6 and a one-character name, then the end
    // instruction, which has no count word. The list is a single static object because
    // DecodePlanTopLevel recognises it by address.
    static const PlanWords words = {0xABCDEFFF, 0x70000, 2, 6, 0xABCDEFFE, 0x78, 0, 0xABCDEFFF, 0xFFFF0000};
    return words;
}

// The instructions decoded on this thread, counted as steps of the load's
// budget per top-level item rather than per node.
thread_local uint64_t t_decodedNodes = 0;

namespace {

// Null while nobody records. The scoped objects below set these two pointers for their lifetime,
// so DecodeArg needs no extra parameters and threads do not disturb one another.
thread_local DecodeReads* t_reads = nullptr;
thread_local ScopedPlanNames* t_planNames = nullptr;

uint16_t FindOwnerPlan(EngineObject* owner, const std::string& name) {
    // 0xFFFF becomes -1 once the callers narrow it to int16_t, and the interpreter takes a
    // negative plan index as "no change".
    if (!owner) return 0xFFFF;
    return t_planNames ? t_planNames->Find(owner, name) : owner->FindPlan(name.c_str());
}
std::atomic<uint64_t> s_decodes{0};
std::atomic<uint64_t> s_rebinds{0};

// Marks the instructions that hold, at any depth, an operand read of the owner.
bool MarkOwnerNodes(const PlanInstruction& in, DecodedPlan& plan) {
    bool reads = false;
    for (const PlanOperand& o : in.operands) {
        if (o.kind == PlanOperand::Statement && o.node) {
            // The call stands to the left of ||, so that a later child is still visited and marked
            // after an earlier one has been found to read the owner.
            reads = MarkOwnerNodes(*o.node, plan) || reads;
        } else if (plan.ownerOperands.count(&o)) {
            reads = true;
        }
    }
    if (reads) plan.ownerNodes.insert(&in);
    return reads;
}

// Copies a decoded plan for another owner while sharing the subtrees that do not depend on one.
// The base must outlive the copy, since both point at the shared nodes.
class Rebinder {
public:
    Rebinder(const DecodedPlan& base, ObjectPlan& runtime, DecodedPlan& made)
        : m_base(base), m_runtime(runtime), m_made(made) {}

    // Holds from's instruction in to: borrowed when it reads nothing of the
    // owner, else made anew with the owner's values.
    void Take(const std::unique_ptr<PlanInstruction>& from, std::unique_ptr<PlanInstruction>& to) {
        if (!from) return;
        if (!m_base.ownerNodes.count(from.get())) {
            // Two unique_ptrs now hold one node. Recording this slot as borrowed is what lets
            // ~DecodedPlan release it instead of deleting a node of the base.
            to.reset(from.get());
            m_made.borrowed.push_back(&to);
            return;
        }
        to = std::make_unique<PlanInstruction>();
        to->id = from->id;
        to->count = from->count;
        // Sized before the recursion: borrowed keeps addresses of node slots inside this vector,
        // and later growth would move them.
        to->operands.resize(from->operands.size());
        // Bytes newly made for this owner, charged to the load by RebindDecode; borrowed nodes
        // cost nothing here.
        built += sizeof(PlanInstruction) + from->operands.size() * sizeof(PlanOperand);
        for (std::size_t i = 0; i < from->operands.size(); ++i) {
            const PlanOperand& a = from->operands[i];
            PlanOperand& b = to->operands[i];
            b.kind = a.kind;
            b.value = a.value;
            b.text = a.text;
            if (a.kind == PlanOperand::Statement) {
                Take(a.node, b.node);
                continue;
            }
            const auto read = m_base.ownerOperands.find(&a);
            if (read == m_base.ownerOperands.end()) continue;
            // 0 marks a plan name, to be looked up again by its kept text. Otherwise this is the
            // whole pronoun word, whose upper half 0xFEDC rules out 0.
            if (read->second == 0) {
                EngineObject* owner = m_runtime.owner;
                b.value = static_cast<int16_t>(FindOwnerPlan(owner, a.text));
            } else if (PlanValueFn fn = PlanValueTable[read->second & 0xFFFF]) {
                b.value = static_cast<int32_t>(fn(m_runtime, read->second));
            }
        }
    }

    uint64_t built = 0;

private:
    const DecodedPlan& m_base;
    ObjectPlan& m_runtime;
    DecodedPlan& m_made;
};

template <class T>
void NoteRead(std::vector<T>& seen, const T& value) {
    // A linear search keeps the values in the order first seen, without repeats.
    if (std::find(seen.begin(), seen.end(), value) == seen.end()) seen.push_back(value);
}

}  // namespace

ScopedPlanNames::ScopedPlanNames(const KeyedNameMap<uint16_t>& firstIndex, std::string planName)
    : m_firstIndex(firstIndex),
      m_planName(std::move(planName)),
      m_outer(t_planNames),
      m_unwinding(std::uncaught_exceptions()) {
    // Scopes nest: the destructor puts back the one that was active, so they must end in reverse
    // order on the thread that made them.
    t_planNames = this;
}

ScopedPlanNames::~ScopedPlanNames() {
    t_planNames = m_outer;
    // Nothing is said while an error unwinds the decode.
    if (m_unfound < 2 || LoadCalledOff() || std::uncaught_exceptions() > m_unwinding) return;
    ReportLocation where(PlanFilePath(m_planName.c_str()));
    g_AppContext.ReportMessage("Could not find %llu more plans named by plan %s.",
                               static_cast<unsigned long long>(m_unfound - 1), m_planName.c_str());
}

uint16_t ScopedPlanNames::Find(EngineObject* owner, const std::string& name) {
    const auto found = m_firstIndex.find(name);
    if (found != m_firstIndex.end()) return found->second;
    // The first is the owner's own report; the rest are counted.
    if (m_unfound++ == 0 && owner) return owner->FindPlan(name.c_str());
    return 0xFFFF;
}

ScopedDecodeReads::ScopedDecodeReads(DecodeReads& into) : m_outer(t_reads) {
    // into is kept by address and must outlive this scope; the destructor restores the recorder
    // that was active before.
    t_reads = &into;
}

ScopedDecodeReads::~ScopedDecodeReads() {
    t_reads = m_outer;
}

uint64_t PlanDecodeCount() {
    return s_decodes.load();
}

uint64_t PlanRebindCount() {
    return s_rebinds.load();
}

DecodedPlan& DecodedPlan::operator=(DecodedPlan&& other) noexcept {
    if (this == &other) return *this;
    // The borrowed nodes belong to the old base and must be let go before the next line destroys
    // the old instructions, or they would be deleted twice.
    for (auto* held : borrowed) (void)held->release();
    instructions = std::move(other.instructions);
    ownerOperands = std::move(other.ownerOperands);
    ownerNodes = std::move(other.ownerNodes);
    borrowed = std::move(other.borrowed);
    // The slots now belong to this plan. Left in other's list, they would be released when other
    // is destroyed, and nodes owned here would be lost.
    other.borrowed.clear();
    base = std::move(other.base);
    return *this;
}

DecodedPlan::~DecodedPlan() {
    // Released before the instructions go: they are the base's.
    for (auto* held : borrowed) (void)held->release();
}

std::shared_ptr<const DecodedPlan> RebindDecode(const std::shared_ptr<const DecodedPlan>& base,
                                                ObjectPlan& runtime) {
    // Null means no base, a load called off or a charge refused. A plan abandoned halfway releases
    // its borrowed nodes in its destructor, so the base is unharmed.
    if (!base) return nullptr;
    DecodedPlan made;
    // Shares ownership of the base for as long as nodes are borrowed from it.
    made.base = base;
    made.instructions.resize(base->instructions.size());
    Rebinder rebinder(*base, runtime, made);
    for (std::size_t i = 0; i < base->instructions.size(); ++i) {
        if (LoadCalledOff()) return nullptr;
        rebinder.Take(base->instructions[i], made.instructions[i]);
        // Charged once per 1024 top-level items, and the exchange zeroes the sum so that no byte
        // is charged twice. The remainder is charged after the loop.
        if ((i & 0x3FF) == 0x3FF && !ChargeLoad(std::exchange(rebinder.built, 0))) return nullptr;
    }
    if (!ChargeLoad(rebinder.built)) return nullptr;
    ++s_rebinds;
    return std::make_shared<const DecodedPlan>(std::move(made));
}

bool DecodeArg(ObjectPlan& runtime, int depth, const PlanWords& words, std::size_t& cursor, PlanOperand& out,
               bool& planNameFlag) {
    if (cursor >= words.size()) throw PlanError(kStreamEnds);
    // Nesting in the file becomes recursion here, so the limit keeps a plan from using up the
    // stack.
    if (depth > kMaxDecodeDepth) throw PlanError(kTooDeep);
    // The first word decides the form: an instruction marker, a string marker or a plain value.
    // The result is true for an instruction alone, and the cursor ends just past the item.
    const uint32_t first = WordAt(words, cursor++);

    if (first == kInstructionMarker) {
        if (cursor >= words.size()) throw PlanError(kStreamEnds);
        auto in = std::make_unique<PlanInstruction>();
        ++t_decodedNodes;
        in->id = WordAt(words, cursor++);
        if (in->id != kEndPlan) {
            if (cursor >= words.size()) throw PlanError(kStreamEnds);
            in->count = static_cast<uint16_t>(WordAt(words, cursor++) & 0xFFFF);
            // The low 15 bits give the number of operands. The full 16 bits stay in count, where
            // the top level reads them as a signed number of local reals.
            const std::size_t n = in->count & 0x7FFF;
            // Every operand takes a word at least: a count beyond the stream
            // ends it early rather than allocating.
            in->operands.reserve(std::min(n, words.size() - cursor));
            t_decodedNodes += in->operands.capacity();
            for (std::size_t i = 0; i < n; ++i) {
                // Raised before each operand and lowered by the next string or value, so it passes
                // through a nested instruction to the first string or value inside it.
                if (in->id == kChangeOfPlan) planNameFlag = true;
                // At the first operand its value is not yet known, so one slot is counted
                // regardless. Later operands count if the first was the value 0: three operands
                // starting with 0 make three slots, three starting with 1 make one.
                if (in->id == kSetInteractorParam &&
                    (i == 0 || (in->operands[0].kind == PlanOperand::Value && in->operands[0].value == 0))) {
                    ++runtime.pointerSlotCount;
                }
                // The reserve above keeps this reference and the operand addresses noted in
                // t_reads valid. A decoded operand uses up at least one word, so growth past the
                // reserved room can come only just before the stream-end error.
                PlanOperand& operand = in->operands.emplace_back();
                DecodeArg(runtime, depth + 1, words, cursor, operand, planNameFlag);
            }
        }
        out.kind = PlanOperand::Statement;
        out.node = std::move(in);
        return true;
    }

    if (first == kStringMarker) {
        std::string text;
        for (;;) {
            if (cursor >= words.size()) throw PlanError(kStreamEnds);
            const uint32_t c = WordAt(words, cursor++);
            if (c == 0) break;
            // Tested after the terminator, so exactly 31 characters pass and a 32nd is refused.
            if (text.size() == kMaxStringLength) throw PlanError(kLongString);
            text += static_cast<char>(c & 0xFF);
        }
        if (planNameFlag) {
            planNameFlag = false;
            EngineObject* owner = runtime.owner;
            if (t_reads) {
                // The set answers whether the name is new; the vector keeps the names in the order
                // they appear.
                if (t_reads->planNameSet.insert(text).second) t_reads->planNames.push_back(text);
                t_reads->operands.emplace_back(&out, 0);
            }
            const uint16_t index = FindOwnerPlan(owner, text);
            out.kind = PlanOperand::Value;
            out.value = static_cast<int16_t>(index);
            // The name stays beside the index so that Rebinder can look it up again for another
            // owner.
            out.text = std::move(text);
        } else {
            out.kind = PlanOperand::String;
            out.text = std::move(text);
        }
        return false;
    }

    planNameFlag = false;
    out.kind = PlanOperand::Value;
    out.value = static_cast<int32_t>(first);
    if ((first >> 16) == 0xFEDC) {
        const uint16_t index = static_cast<uint16_t>(first & 0xFFFF);
        // Tested before the table is read, because the index comes straight from the file and can
        // be as high as 65535.
        if (index >= kPronounCount) throw PlanError(kBadPronoun);
        if (PlanValueFn fn = PlanValueTable[index]) {
            if (t_reads) {
                NoteRead(t_reads->pronouns, index);
                t_reads->operands.emplace_back(&out, first);
            }
            // The function gets the whole word, not just the index, and its result replaces the
            // word in the plan.
            out.value = static_cast<int32_t>(fn(runtime, first));
        } else {
            static bool told = false;
            if (!told) SDL_Log("Plan pronouns are not resolved yet: pronoun %u stays as written.", index);
            told = true;
        }
    }
    return false;
}

bool DecodePlanTopLevel(ObjectPlan& runtime, const PlanWords& words) {
    // Earlier results are dropped first, and staging is filled only after the whole stream has
    // decoded. A false return or an error thus leaves no instructions and no slots behind.
    runtime.pointerSlotCount = 0;
    runtime.pointerSlots.clear();
    runtime.staging.instructions.clear();
    if (words.empty()) return false;
    bool planNameFlag = false;
    std::size_t cursor = 0;
    std::vector<std::unique_ptr<PlanInstruction>> list;
    try {
        for (;;) {
            // A plan of millions of words must not hold a program asked to
            // stop, nor take more than its file's budget.
            if (LoadCalledOff() || LoadBudgetSpent(std::exchange(t_decodedNodes, 0) + 1)) {
                runtime.pointerSlotCount = 0;
                return false;
            }
            PlanOperand item;
            // Values and strings have a meaning only inside an instruction, so one at the top
            // level is an error.
            if (!DecodeArg(runtime, 1, words, cursor, item, planNameFlag)) throw PlanError(kNotTopLevel);
            PlanInstruction& in = *item.node;
            if (plan::ClassOf(in) == plan::kBehaviorClass && plan::SubtypeOf(in) == 0 &&
                !IsBehaviorDeclaration(in))
                throw PlanError(kBadDeclaration);
            if (plan::ClassOf(in) == kLocalRealsClass && static_cast<int16_t>(in.count) < 0)
                throw PlanError(kNegativeLocals);
            const bool end = in.id == kEndPlan;
            list.push_back(std::move(item.node));
            if (end) break;
        }
    } catch (...) {
        runtime.pointerSlotCount = 0;
        throw;
    }
    // The loop charges an item at the start of the next round, which leaves the last item to be
    // charged here.
    if (LoadBudgetSpent(std::exchange(t_decodedNodes, 0))) {
        runtime.pointerSlotCount = 0;
        return false;
    }
    runtime.staging.instructions = std::move(list);
    if (t_reads) {
        DecodedPlan& staged = runtime.staging;
        // The operand addresses still hold, since moving the list moved pointers and not nodes.
        // The operands must be entered before MarkOwnerNodes, which looks them up.
        for (const auto& [operand, word] : t_reads->operands) staged.ownerOperands.emplace(operand, word);
        for (const auto& in : staged.instructions) MarkOwnerNodes(*in, staged);
    }
    // Compared by address: the built-in plan is not counted, but an equal list of words from
    // elsewhere would be.
    if (&words != &MinimalPlan()) ++s_decodes;
    if (runtime.pointerSlotCount > 0)
        runtime.pointerSlots.assign(static_cast<std::size_t>(runtime.pointerSlotCount), nullptr);
    return true;
}

CollInteractor* SetupCollInteractor(CollInteractor* c, EngineObject* owner,
                                    const PlanInstruction* declaration) {
    if (!declaration || declaration->operands.size() < 2) throw PlanError(kBadCollSetup);
    c->owner = owner;
    c->armed = 0;
    c->firstColObj = static_cast<uint32_t>(plan::OperandValue(*declaration, 0));
    c->secondColObj = static_cast<uint32_t>(plan::OperandValue(*declaration, 1));
    // Set before the set-up list is read, because an instruction in that list may choose a target.
    c->target = kNoBehaviorChange;
    SetupList(c, owner, *declaration, 2, kBadCollSetup);
    return c;
}

MsgInteractor* SetupMsgInteractor(MsgInteractor* m, EngineObject* owner, const PlanInstruction* declaration) {
    if (!declaration || declaration->operands.empty()) throw PlanError(kBadMsgSetup);
    m->owner = owner;
    m->armed = 0;
    m->messageId = plan::OperandValue(*declaration, 0);
    m->target = kNoBehaviorChange;
    // The owner itself is the sender until a set function in the list below changes it; without an
    // owner the id is 0.
    m->senderId = owner ? static_cast<int16_t>(owner->GetId()) : 0;
    SetupList(m, owner, *declaration, 1, kBadMsgSetup);
    return m;
}

CollInteractor* CreateCollInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                     GameBehaviorObject* behavior, CollInteractor* previous,
                                     PlanRuntime* runtime) {
    CollInteractor* c = Acquire<CollInteractor>(FindCollInteractorPool());
    try {
        SetupCollInteractor(c, owner, declaration);
    } catch (...) {
        // The interactor is not linked anywhere yet, so Clear could not find it and it has to go
        // back to its pool here.
        c->Release();
        throw;
    }
    // A runtime passed in wins over the owner's, so InstantiatePlan can link interactors to the
    // plan being built.
    if (!runtime && owner) runtime = owner->GetPlanRuntime();
    // Appends behind previous if there is one; otherwise the interactor becomes the head of the
    // behaviour's list, or of the plan's list without a behaviour. A caller building a list must
    // pass the last one made, or the head is overwritten.
    if (previous) {
        previous->next = c;
    } else if (behavior) {
        behavior->collInteractors = c;
    } else if (runtime) {
        runtime->planCollInteractors = c;
    }
    return c;
}

MsgInteractor* CreateMsgInteractor(EngineObject* owner, const PlanInstruction* declaration,
                                   GameBehaviorObject* behavior, MsgInteractor* previous,
                                   PlanRuntime* runtime) {
    MsgInteractor* m = Acquire<MsgInteractor>(FindMsgInteractorPool());
    try {
        SetupMsgInteractor(m, owner, declaration);
    } catch (...) {
        m->Release();
        throw;
    }
    if (!runtime && owner) runtime = owner->GetPlanRuntime();
    // Linked by the same rule as collision interactors, in a list of their own.
    if (previous) {
        previous->next = m;
    } else if (behavior) {
        behavior->msgInteractors = m;
    } else if (runtime) {
        runtime->planMsgInteractors = m;
    }
    return m;
}

ObjectPlan::~ObjectPlan() {
    // A plan that is not running holds nothing of the pools or the owner.
    if (behaviors || planCollInteractors || planMsgInteractors) Clear();
}

void ObjectPlan::Attach(EngineObject* newOwner, bool adoptStaging) {
    owner = newOwner;
    if (adoptStaging) {
        // From here on the plan is constant and may be shared. Replacing it can destroy the
        // previous tree, so interactors pointing into that one must have been cleared before.
        m_adopted = std::make_shared<const DecodedPlan>(std::move(staging));
        m_hasInstructions = true;
    } else {
        m_adopted.reset();
        m_hasInstructions = false;
    }
    staging = DecodedPlan{};
}

void ObjectPlan::Share(std::shared_ptr<const DecodedPlan> plan, int32_t slots) {
    staging = DecodedPlan{};
    m_adopted = std::move(plan);
    m_hasInstructions = m_adopted != nullptr;
    // A negative number of slots counts as none, and without a plan there are none whatever the
    // caller passes.
    pointerSlotCount = m_adopted ? std::max(slots, 0) : 0;
    pointerSlots.assign(static_cast<std::size_t>(pointerSlotCount), nullptr);
}

const std::vector<std::unique_ptr<PlanInstruction>>& ObjectPlan::Instructions() const {
    // An empty list that lives as long as the program, so that a reference can be returned without
    // an adopted plan.
    static const std::vector<std::unique_ptr<PlanInstruction>> kNone;
    return m_adopted ? m_adopted->instructions : kNone;
}

bool ObjectPlan::AdoptWords(const PlanWords& words) {
    if (!DecodePlanTopLevel(*this, words)) return false;
    Attach(owner, true);
    return true;
}

bool ObjectPlan::LoadMinimalPlan() {
    return AdoptWords(MinimalPlan());
}

bool ObjectPlan::InstantiatePlan() {
    // Nothing has been taken from the pools at this point, so false needs no clean-up. An error
    // thrown further down leaves a half-built plan, which the caller must Clear.
    if (!m_hasInstructions) return false;
    int16_t globalColl = 0;
    uint16_t ordinal = 0;
    GameBehaviorObject* last = nullptr;
    CollInteractor* lastColl = nullptr;
    MsgInteractor* lastMsg = nullptr;
    for (const auto& entry : m_adopted->instructions) {
        const PlanInstruction& in = *entry;
        if (in.id == kEndPlan) break;
        switch (plan::ClassOf(in)) {
            case plan::kBehaviorClass: {
                if (plan::SubtypeOf(in) != 0) throw PlanError(kExpectedBehavior);
                if (!IsBehaviorDeclaration(in)) throw PlanError(kBadDeclaration);
                BehaviorObjectPool* pool = FindBehaviorPool(in.operands[0].value);
                if (!pool) throw PlanError(kNoBehaviorPool);
                GameBehaviorObject* b = pool->Acquire();
                // In the list before its set-up, so that a failed set-up is
                // given back with the rest by Clear.
                b->next = nullptr;
                if (last) {
                    last->next = b;
                } else {
                    behaviors = b;
                }
                last = b;
                b->keep = 0;
                b->Init(owner, &in, 0);
                b->name = in.operands[1].text.c_str();
                b->ordinal = ordinal++;
                b->NumberCollInteractors(globalColl);
                b->SetInteractorsArmed(0);
                break;
            }
            case kLocalRealsClass: {
                const int16_t count = static_cast<int16_t>(in.count);
                if (count < 0) throw PlanError(kNegativeLocals);
                // The reals start at 0, and a second declaration replaces the first.
                localReals.assign(static_cast<std::size_t>(count), 0.0f);
                break;
            }
            case kGlobalInteractors:
                for (std::size_t n = 0; n < in.operands.size(); ++n) {
                    const PlanInstruction* d = plan::OperandInstruction(in, n);
                    if (!d) throw PlanError(kBadGlobal);
                    if (plan::ClassOf(*d) == plan::kCollInteractorClass) {
                        // With no previous interactor, the call below makes its result the head of
                        // this plan's list, and later ones are chained behind it.
                        if (!lastColl) planCollInteractors = nullptr;
                        lastColl = CreateCollInteractor(owner, d, nullptr, lastColl, this);
                        lastColl->index = globalColl++;
                        lastColl->SetMode(plan::SubtypeOf(*d));
                    } else if (plan::ClassOf(*d) == plan::kMsgInteractorClass) {
                        if (!lastMsg) planMsgInteractors = nullptr;
                        lastMsg = CreateMsgInteractor(owner, d, nullptr, lastMsg, this);
                        lastMsg->SetMode(plan::SubtypeOf(*d));
                    } else {
                        throw PlanError(kBadGlobal);
                    }
                    planCollCount = globalColl;
                }
                break;
            default:
                throw PlanError(kBadTopLevel);
        }
    }
    if (!behaviors) throw PlanError(kNoBehavior);
    currentBehaviorIndex = 0;
    previousBehaviorIndex = 0;
    // This selects the first behaviour without installing its agenda or activating it;
    // SwitchBehavior does both.
    currentBehavior = behaviors;
    planCollCount = globalColl;
    countdown = kPlanRearmTicks;
    return true;
}

void ObjectPlan::Tick() {
    const int16_t value = countdown;
    // Subtracting as unsigned avoids signed overflow: -32768 goes on to 32767. The plan's
    // collision interactors are armed on the tick that finds 0, so a countdown of 12 arms them on
    // the 13th tick.
    countdown = static_cast<int16_t>(static_cast<uint16_t>(value) - 1u);
    if (value == 0) {
        for (CollInteractor* c = planCollInteractors; c; c = c->next) c->SetArmed(1);
    }
    if (currentBehavior) currentBehavior->Tick();
}

void ObjectPlan::SwitchBehavior(int requested) {
    if (!behaviors) return;
    // Resolved before previousBehaviorIndex is overwritten below.
    if (static_cast<uint32_t>(requested) == kPreviousBehavior) requested = previousBehaviorIndex;
    const auto n = static_cast<uint16_t>(requested);
    // A behaviour marked keep is not remembered, so "previous" still leads to the one before it.
    if (currentBehavior && !currentBehavior->keep) previousBehaviorIndex = currentBehaviorIndex;
    // The index is stored as requested, not wrapped. With 3 behaviours a request for 7 runs number
    // 1, and going back to 7 later wraps to number 1 again.
    currentBehaviorIndex = static_cast<int16_t>(n);
    if (currentBehavior) currentBehavior->SetInteractorsArmed(0);

    // Counted wide: a plan file may declare more behaviours than an index
    // names, and a count that wrapped to 0 would divide by it.
    std::size_t length = 0;
    for (GameBehaviorObject* b = behaviors; b; b = b->next) ++length;
    // Each step past the last behaviour goes back to the head.
    GameBehaviorObject* b = behaviors;
    for (std::size_t i = 0, steps = n % length; i < steps; ++i) b = b->next;
    for (;;) {
        currentBehavior = b;
        b->InstallAgenda();
        b->Activate();
        // A behaviour without interactors has nothing to fire, so it is set up and the next
        // follows at once, until one has interactors or the list ends. currentBehaviorIndex stays
        // at the requested one.
        if (b->collInteractors || b->msgInteractors || !b->next) break;
        b = b->next;
    }
}

GameBehaviorObject* ObjectPlan::GetBehavior(int n) const {
    if (static_cast<uint32_t>(n) == kPreviousBehavior) n = previousBehaviorIndex;
    // Unlike SwitchBehavior this does not wrap: an index past the end gives the last behaviour, a
    // negative one the first.
    return Walk(behaviors, static_cast<int16_t>(n));
}

void ObjectPlan::Clear() {
    localReals.clear();
    for (CollInteractor* c = planCollInteractors; c;) {
        // Read before Release, after which the link can no longer be relied on.
        CollInteractor* following = c->next;
        c->Release();
        c = following;
    }
    for (MsgInteractor* m = planMsgInteractors; m;) {
        MsgInteractor* following = m->next;
        m->Release();
        m = following;
    }
    planCollInteractors = nullptr;
    planMsgInteractors = nullptr;
    planCollCount = 0;
    if (owner) {
        // Each item goes back on its own: most kinds' release clears the link
        // without giving back the items behind, which would never come back.
        for (AgendaItem* item = owner->GetAgendaHead(); item;) {
            AgendaItem* following = item->next;
            item->Release();
            item = following;
        }
        // The owner must not keep a head pointing at items that have gone back to their pools.
        owner->SetAgendaHead(nullptr);
    }
    // The adopted instructions are left in place, so InstantiatePlan can build the plan again
    // after this.
    if (behaviors) behaviors->Release();
    behaviors = nullptr;
    currentBehavior = nullptr;
}

bool CompileObjectPlan(ObjectPlan& runtime, const PlanWords& words) {
    try {
        // False without a message means there were no words, or the load was called off or over
        // its budget; malformed words throw and are reported below.
        if (!DecodePlanTopLevel(runtime, words)) return false;
    } catch (const PlanError& e) {
        // The words are the plan file's, read when the object was loaded.
        std::optional<ReportLocation> where;
        if (runtime.planName && *runtime.planName) where.emplace(PlanFilePath(runtime.planName));
        g_AppContext.ReportMessage("%s", e.what());
        runtime.staging = DecodedPlan{};
        return false;
    }
    runtime.Attach(runtime.owner, true);
    return true;
}

bool ObjectPlan::Instantiate() {
    return InstantiateOrFallBack(*this);
}

// False comes back only when the minimal plan fails as well.
bool InstantiateOrFallBack(ObjectPlan& runtime) {
    try {
        if (runtime.InstantiatePlan()) return true;
    } catch (const PlanError& e) {
        if (!StopRequested()) g_AppContext.ReportMessage("%s", e.what());
        // A half-built plan must not run: what it took goes back.
        runtime.Clear();
    }
    // A plan whose decode a stop called off is not a failure to report: the
    // run only ends from here.
    const char* name = runtime.owner ? runtime.owner->GetName().c_str() : "";
    if (!StopRequested())
        g_AppContext.ReportMessage("Plan instantiation failed. Setting %s plan to default minimal.", name);
    // Drops the instructions that failed. Clear has already taken back what pointed into them, and
    // LoadMinimalPlan then decodes and adopts the built-in plan for the same owner.
    runtime.Attach(runtime.owner, false);
    try {
        if (runtime.LoadMinimalPlan() && runtime.InstantiatePlan()) return true;
    } catch (const PlanError& e) {
        g_AppContext.ReportMessage("%s", e.what());
        runtime.Clear();
    }
    return false;
}

/*
 * Wraps one plan instruction and its caller, so that plan functions read operands as numbers,
 * reals, objects, text or nested instructions. The raw word comes first, and the typed readers
 * then resolve special words on top of it. Resolution happens at each read, so a pronoun or local
 * real can change between two reads, while owner and behaviour are fixed at construction. Missing
 * pieces give neutral values such as 0, -1, null or empty text.
 */
#include "plans/PlanCall.h"

#include <bit>

#include "plans/ObjectPlan.h"
#include "plans/base/Interactor.h"
#include "plantools/keywords.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

namespace {

GameBehaviorObject* CurrentBehavior(EngineObject* owner) {
    PlanRuntime* running = owner ? owner->GetPlanRuntime() : nullptr;
    return running ? running->currentBehavior : nullptr;
}

}  // namespace

// The behaviour is looked up through m_owner, so m_owner must stay declared before m_behavior. The
// instruction is held by reference and must outlive this object.
PlanCall::PlanCall(Interactor* interactor, const PlanInstruction& instruction, int16_t* pathCode,
                   int16_t* choice, uint32_t value)
    : m_interactor(interactor),
      m_owner(interactor ? interactor->GetOwner() : nullptr),
      m_behavior(CurrentBehavior(m_owner)),
      m_instruction(instruction),
      m_pathCode(pathCode),
      m_choice(choice),
      m_value(value) {}

int16_t PlanCall::BubbleA() const {
    return m_interactor ? m_interactor->GetBubbleA() : int16_t(-1);
}

int16_t PlanCall::BubbleB() const {
    return m_interactor ? m_interactor->GetBubbleB() : int16_t(-1);
}

int16_t PlanCall::Sender() const {
    return m_interactor ? m_interactor->GetSender() : int16_t(-1);
}

int16_t PlanCall::MessageId() const {
    return m_interactor ? m_interactor->GetMessageId() : int16_t(-1);
}

bool PlanCall::IsValue(int i) const {
    return Has(i) && m_instruction.operands[static_cast<std::size_t>(i)].kind == PlanOperand::Value;
}

bool PlanCall::IsText(int i) const {
    return Has(i) && m_instruction.operands[static_cast<std::size_t>(i)].kind == PlanOperand::String;
}

int32_t PlanCall::Int(int i) const {
    return i < 0 ? 0 : plan::OperandValue(m_instruction, static_cast<std::size_t>(i));
}

int32_t PlanCall::Data(int i) const {
    const int32_t word = Int(i);
    return static_cast<uint32_t>(word) == kPlanMessageData ? static_cast<int32_t>(m_value) : word;
}

std::optional<int32_t> PlanCall::IntIn(int i, int32_t low, int32_t high) const {
    // A missing operand would otherwise read as 0 and pass any range that includes 0.
    if (!Has(i)) return std::nullopt;
    const int32_t v = Int(i);
    if (v < low || v > high) return std::nullopt;
    return v;
}

float PlanCall::Real(int i) const {
    if (i < 0) return kNoLocalReal;
    const auto w = static_cast<uint32_t>(Int(i));
    if ((w >> 16) != kLocalRealTag) return static_cast<float>(static_cast<int32_t>(w));
    // The index is signed: 0xEDCB0002 reads localReals[2], while 0xEDCB8000 turns negative and is
    // rejected below.
    const int16_t n = static_cast<int16_t>(w & 0xFFFF);
    auto* running = m_owner ? dynamic_cast<ObjectPlan*>(m_owner->GetPlanRuntime()) : nullptr;
    if (!running || n < 0 || static_cast<std::size_t>(n) >= running->localReals.size()) return kNoLocalReal;
    return running->localReals[static_cast<std::size_t>(n)];
}

// 0x3F800000 gives 1.0 here, where Real would convert it as the integer 1065353216.
float PlanCall::Bits(int i) const {
    return std::bit_cast<float>(Int(i));
}

int32_t PlanCall::ObjectOf(int32_t word) const {
    auto w = static_cast<uint32_t>(word);
    // Substituted before the pronoun test, so a trigger value that is itself a pronoun word gets
    // resolved too.
    if (w == kPlanMessageData) w = m_value;
    int32_t id = static_cast<int32_t>(w);
    if ((w >> 16) == kRunTimePronounTag) {
        const uint32_t n = w & 0xFFFF;
        id = n < kPronounCount && GlobalValueTable[n] ? GlobalValueTable[n](m_owner, &m_instruction) : -1;
    }
    // Only the low half counts: 0x0000FFFF and 0xFFFFFFFF both become -1.
    return static_cast<int16_t>(id & 0xFFFF);
}

int32_t PlanCall::Object(int i) const {
    return ObjectOf(Int(i));
}

int32_t PlanCall::ArgumentObject(int n) const {
    return ObjectOf(Argument(n));
}

EngineObject* PlanCall::ObjectAt(int i) const {
    const Sceneman* scene = TheSceneman();
    return scene ? scene->GetObject(Object(i)) : nullptr;
}

const char* PlanCall::Text(int i) const {
    return IsText(i) ? m_instruction.operands[static_cast<std::size_t>(i)].text.c_str() : "";
}

const PlanInstruction* PlanCall::Nested(int i) const {
    return i < 0 ? nullptr : plan::OperandInstruction(m_instruction, static_cast<std::size_t>(i));
}

const PlanInstruction* PlanCall::DataBlock() const {
    const PlanInstruction* block = Nested(1);
    return block && block->id == ortex::node_ids::DataBlock ? block : nullptr;
}

int32_t PlanCall::Argument(int n) const {
    const PlanInstruction* block = DataBlock();
    // Argument 1 is the block's operand 0; the n >= 1 test keeps the unsigned subtraction from
    // wrapping.
    return block && n >= 1 ? plan::OperandValue(*block, static_cast<std::size_t>(n) - 1) : 0;
}

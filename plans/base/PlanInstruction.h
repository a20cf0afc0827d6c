#pragma once
// A decoded plan instruction: a type word (class in the high 16 bits,
// subtype in the low 16), the count as written and its operands, each a
// nested instruction, a string or a 32-bit value. The plan tools' tree node
// has exactly that shape, so the game decodes into it.
#include <cstddef>
#include <cstdint>

#include "plantools/pbn.h"

using PlanInstruction = ortex::tools::PlanNode;
using PlanOperand = ortex::tools::PlanOperand;

namespace plan {

constexpr uint32_t kClassMask = 0xFFFF0000u;
constexpr uint32_t kCollInteractorClass = 0x30000;
constexpr uint32_t kMsgInteractorClass = 0x50000;
constexpr uint32_t kDebugClass = 0x60000;
constexpr uint32_t kBehaviorClass = 0x70000;
constexpr uint32_t kActionClass = 0x180000;
constexpr uint32_t kAgendaClass = 0x1A0000;

constexpr uint32_t kDeclareBehavior = 0x70000;
constexpr uint16_t kSetBehaviorParam = 3;
constexpr uint16_t kDoAction = 0;
constexpr uint16_t kSetInteractorParam = 1;
constexpr uint16_t kDoLocalAction = 2;
constexpr uint16_t kDoNetAction = 3;
constexpr uint16_t kAddAgendaItem = 1;
constexpr uint16_t kRemoveAgendaItem = 3;

inline uint32_t ClassOf(const PlanInstruction& i) {
    return i.id & kClassMask;
}
inline uint16_t SubtypeOf(const PlanInstruction& i) {
    return static_cast<uint16_t>(i.id & 0xFFFF);
}

// Operand n as a 32-bit value; missing operands read as 0 and a nested
// instruction reads as its type word, so a short instruction never reads
// past its end.
inline int32_t OperandValue(const PlanInstruction& i, std::size_t n) {
    if (n >= i.operands.size()) return 0;
    const PlanOperand& o = i.operands[n];
    if (o.kind == PlanOperand::Statement) return o.node ? static_cast<int32_t>(o.node->id) : 0;
    return o.value;
}

// Operand n as a nested instruction, or null.
inline const PlanInstruction* OperandInstruction(const PlanInstruction& i, std::size_t n) {
    if (n >= i.operands.size() || i.operands[n].kind != PlanOperand::Statement) return nullptr;
    return i.operands[n].node.get();
}

}  // namespace plan

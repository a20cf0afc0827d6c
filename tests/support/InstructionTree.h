#pragma once
// Builds decoded plan instructions by hand, for tests of whatever walks them:
// Node(type word, operands...) where an operand is an integer (a value), a
// string or a nested node.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "plans/base/PlanInstruction.h"

namespace instructions {

using NodePtr = std::unique_ptr<PlanInstruction>;

inline PlanOperand Operand(int32_t value) {
    PlanOperand o;
    o.kind = PlanOperand::Value;
    o.value = value;
    return o;
}
inline PlanOperand Operand(uint32_t value) {
    return Operand(static_cast<int32_t>(value));
}
inline PlanOperand Operand(const char* text) {
    PlanOperand o;
    o.kind = PlanOperand::String;
    o.text = text;
    return o;
}
inline PlanOperand Operand(std::string text) {
    return Operand(text.c_str());
}
inline PlanOperand Operand(NodePtr node) {
    PlanOperand o;
    o.kind = PlanOperand::Statement;
    o.node = std::move(node);
    return o;
}

// The count is that of the operands given.
template <class... Ops>
NodePtr Node(uint32_t type, Ops&&... ops) {
    auto node = std::make_unique<PlanInstruction>();
    node->id = type;
    (node->operands.push_back(Operand(std::forward<Ops>(ops))), ...);
    node->count = static_cast<uint16_t>(node->operands.size());
    return node;
}

// The instructions a behaviour's declaration holds.
template <class... Body>
NodePtr DeclareBehavior(int32_t id, const char* name, Body&&... body) {
    return Node(plan::kDeclareBehavior, id, name, std::forward<Body>(body)...);
}
inline NodePtr AddAgendaItem(int32_t kind) {
    return Node(plan::kAgendaClass | plan::kAddAgendaItem, kind);
}
inline NodePtr RemoveAgendaItem(int32_t kind) {
    return Node(plan::kAgendaClass | plan::kRemoveAgendaItem, kind);
}
template <class... Args>
NodePtr SetBehaviorParam(int32_t id, Args&&... args) {
    return Node(plan::kBehaviorClass | plan::kSetBehaviorParam, id, std::forward<Args>(args)...);
}
template <class... Args>
NodePtr Action(uint16_t subtype, int32_t id, Args&&... args) {
    return Node(plan::kActionClass | subtype, id, std::forward<Args>(args)...);
}
template <class... Args>
NodePtr CollInteractorDecl(uint16_t mode, Args&&... args) {
    return Node(plan::kCollInteractorClass | mode, std::forward<Args>(args)...);
}
template <class... Args>
NodePtr MsgInteractorDecl(uint16_t mode, Args&&... args) {
    return Node(plan::kMsgInteractorClass | mode, std::forward<Args>(args)...);
}

}  // namespace instructions

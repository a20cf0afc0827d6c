#pragma once
// What a numbered plan action or decision sees of its call: who runs it, the
// trigger value, and the instruction's operands read through typed accessors
// that resolve the plan's special words, so that no function decodes words
// itself. Operand 0 is the function's own number; "count" includes it.
#include <cstdint>
#include <optional>

#include "plans/base/PlanInstruction.h"

class EngineObject;
class GameBehaviorObject;
class Interactor;

// Stands for the trigger value in an operand (_MESSAGE_DATA_).
constexpr uint32_t kPlanMessageData = 0xABCDABCE;
// An operand 0xFEDCnnnn names run-time pronoun n.
constexpr uint32_t kRunTimePronounTag = 0xFEDC;
// An operand 0xEDCBnnnn read as a real is local real n of the owner's plan.
constexpr uint32_t kLocalRealTag = 0xEDCB;
// What a local real past the plan's last one reads as.
constexpr float kNoLocalReal = 666.666f;

class PlanCall {
public:
    // The owner and behaviour are the interactor's; an action met in a
    // behaviour's declaration has no interactor. choice is null for an action.
    PlanCall(Interactor* interactor, const PlanInstruction& instruction, int16_t* pathCode, int16_t* choice,
             uint32_t value);

    // The interactor whose body runs; null for a call from a declaration.
    Interactor* GetInteractor() const { return m_interactor; }
    // The interactor's owner; null only where the caller had none.
    EngineObject* Owner() const { return m_owner; }
    // The owner's current behaviour at the time of the call, or null.
    GameBehaviorObject* Behavior() const { return m_behavior; }
    const PlanInstruction& Instruction() const { return m_instruction; }
    // The trigger value: the scene message's value, 0 for a collision.
    uint32_t Value() const { return m_value; }
    // The interactor's two collision objects, its last sender and its
    // message; -1 where the interactor has none, or there is no interactor.
    int16_t BubbleA() const;
    int16_t BubbleB() const;
    int16_t Sender() const;
    int16_t MessageId() const;
    // A message interactor's call, as against a collision interactor's.
    bool IsMessageForm() const { return MessageId() != -1; }
    // The firing's path code (-1 while it records). Actions never write it.
    int16_t PathCode() const { return m_pathCode ? *m_pathCode : int16_t(-1); }
    // The plan's function number, operand 0.
    int32_t Number() const { return Int(0); }

    // The operand count, the function number included.
    int Count() const { return static_cast<int>(m_instruction.operands.size()); }
    bool Has(int i) const { return i >= 0 && i < Count(); }
    bool IsValue(int i) const;
    bool IsText(int i) const;

    // Operand i as the 32-bit word the plan wrote; 0 past the end.
    int32_t Int(int i) const;
    // Operand i's low 16 bits, signed.
    int16_t Short(int i) const { return static_cast<int16_t>(Int(i) & 0xFFFF); }
    // Operand i, or the trigger value where the plan wrote _MESSAGE_DATA_.
    int32_t Data(int i) const;
    // Operand i when it lies in [low, high]; nothing when it is missing or outside.
    std::optional<int32_t> IntIn(int i, int32_t low, int32_t high) const;
    // Operand i as a real: a local real of the owner's running plan for
    // 0xEDCBnnnn (kNoLocalReal past the last one), else the integer.
    float Real(int i) const;
    // Operand i's 32 bits taken as a float.
    float Bits(int i) const;
    // Operand i as an object id: a run-time pronoun takes its value now,
    // _MESSAGE_DATA_ the trigger value; the low 16 bits, signed (-1 is none).
    int32_t Object(int i) const;
    // The scene object that Object(i) names, or null.
    EngineObject* ObjectAt(int i) const;
    // Operand i's text, or an empty text for any other kind.
    const char* Text(int i) const;
    // Operand i as a nested instruction, or null.
    const PlanInstruction* Nested(int i) const;
    // A decision of the WITH form: the data block in operand 1, or null when
    // operand 1 is anything else.
    const PlanInstruction* DataBlock() const;
    // Argument n (from 1) of that data block; 0 when there is no such block
    // or argument.
    int32_t Argument(int n) const;
    // Argument n as an object id, resolved as Object resolves an operand.
    int32_t ArgumentObject(int n) const;
    // The trigger value as an object id: a run-time pronoun takes its value now.
    int32_t ValueObject() const { return ObjectOf(static_cast<int32_t>(m_value)); }

    // The decision's choice, shared by the decisions of one instruction list;
    // a decision that never sets it leaves the earlier choice in force.
    bool IsDecision() const { return m_choice != nullptr; }
    int16_t Choice() const { return m_choice ? *m_choice : int16_t(0); }
    void Choose(int c) {
        if (m_choice) *m_choice = static_cast<int16_t>(c);
    }

private:
    int32_t ObjectOf(int32_t word) const;

    Interactor* m_interactor = nullptr;
    EngineObject* m_owner = nullptr;
    GameBehaviorObject* m_behavior = nullptr;
    const PlanInstruction& m_instruction;
    int16_t* m_pathCode = nullptr;
    int16_t* m_choice = nullptr;
    uint32_t m_value = 0;
};

#pragma once
// What a numbered plan function sees: the interactor whose body runs, the
// instruction that names the function, and the trigger value (the scene
// message's value, 0 for a collision). The run time calls them through flat
// tables indexed by the number a compiled plan carries.
#include <cstddef>
#include <cstdint>
#include <vector>

class Interactor;

// One decoded instruction as the functions read it: operand 0 is the
// function's own number, the arguments follow; the low 32 bits of a slot hold
// the value.
struct PlanInstruction {
    uint32_t type = 0;
    int16_t count = 0;  // operands, the function number included
    std::vector<uint64_t> operands;

    bool HasOperand(int i) const { return i >= 0 && i < count && size_t(i) < operands.size(); }
    uint32_t Operand(int i) const { return HasOperand(i) ? uint32_t(operands[size_t(i)]) : 0; }
};

// Stands for the trigger value in an operand.
constexpr uint32_t kPlanMessageData = 0xABCDABCE;

// Actions never write the path code; decisions write a 0-based choice.
using PlanActionFn = void (*)(Interactor* interactor, PlanInstruction* instruction, int16_t* pathCode,
                              uint32_t triggerValue);
using PlanDecisionFn = void (*)(Interactor* interactor, PlanInstruction* instruction, int16_t* choice,
                                uint32_t triggerValue);

#pragma once
// Runs the instruction lists of firing interactors.
#include <cstddef>
#include <cstdint>

#include "plans/base/Interactor.h"

constexpr int16_t kRecordPathCode = -1;
constexpr int kMessageBeforeSwitch = 57;
constexpr int16_t kRearmAfterFiring = 12;
// What a body throws for an instruction it cannot run.
constexpr const char* kInvalidBodyInstruction = "Invalid Instruction object in Interactor Process\n";

// The path code after recording a decision's choice.
int16_t RecordChoice(int16_t code, int16_t choice);
// Takes the next recorded choice out of a code of 0 or more.
int16_t ReplayChoice(int16_t& code);

// Runs count instructions of list; throws a PlanError on an instruction that
// cannot run in a body. Stops early when a nested firing gave the interactor
// back to its pool.
void RunInteractorInstructions(Interactor* interactor, const PlanOperand* list, std::size_t count,
                               uint32_t value, int16_t* pathCode);

// The firings; they throw what the body throws.
void TriggerCollInteractor(CollInteractor* interactor, uint32_t value, int16_t* pathCode, int mode);
void TriggerMsgInteractor(MsgInteractor* interactor, uint32_t value, int16_t* pathCode);

#pragma once
// Terms the plan action families share.
#include <cstdint>

class PlanCall;

namespace plan {

// Operand i is a run-time pronoun (0xFEDCnnnn) as the plan wrote it.
bool IsPronounOperand(const PlanCall& call, int i);

}  // namespace plan

// How strongly the main camera smooths its motion; a plan action sets it and
// turns it into the camera's smoothing windows.
extern float g_CameraSmoothing;

#pragma once
// The original plan editor (dialog 319): choose a scene object, load one of
// its plans, switch the running plan's behaviour and send the object one of
// the messages the plan reacts to, all on the live match.
#include <cstdint>
#include <vector>

class EngineObject;
class PlanRuntime;
class GameBehaviorObject;

constexpr uint16_t kPlanEditorDialog = 319;

extern std::vector<int> g_PlanEditorMessageIds;

void InitPlanEditorDialog();
void OnPlanEditorSelection(uint16_t control);
void PlanEditorButton(uint16_t control);
EngineObject* PlanEditorChosenObject();
PlanRuntime* PlanEditorChosenRuntime();
int CurrentPlanIndex(EngineObject& object);
GameBehaviorObject* NthBehavior(PlanRuntime& runtime, int n);
// Forgets the parser (tests).
void ResetPlanEditor();

#pragma once
#include "app/shell/WindowContext.h"

// One step of the interactive loop; true when the loop should wait for an
// event (the window has no focus, or a paused match stands still).
bool MainLoopStep(WindowContext& context);
// While PumpEvents says go on: one step, and a wait of at most 100 ms for an
// event when the step asks for it.
void RunInteractiveLoop(WindowContext& context);

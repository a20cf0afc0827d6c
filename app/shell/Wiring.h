#pragma once
#include "app/shell/BatchContext.h"
#include "app/shell/WindowContext.h"

// The composition root: every service that a layer asks of the layers above
// it is put in its port here, and nowhere else. A port left alone keeps the
// inert service its layer declares.

// Reported messages go to a box and the orderly quit closes the window; a
// start asked to stop ends while it loads. The program's very first step,
// before its command line is read, and again once main has made the window's
// context.
void InstallProcessHost(const BatchContext& run, WindowContext* window = nullptr);
// Points the lower layers' fatal errors (out of memory, the geometry library)
// at the fatal reporter; the first thing the start-up does.
void InstallFatalHandlers();
// The services of the interactive program (given its window's context) and
// of batch mode alike; first thing at start-up.
void InstallGameServices(WindowContext* window = nullptr);
// What only a window with a person in front of it has: the developer overlay.
void InstallInteractiveServices();

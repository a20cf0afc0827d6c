#pragma once
// A window's run for the tests: the plain context and the window's around it,
// as main makes them.
#include "app/shell/BatchContext.h"
#include "app/shell/WindowContext.h"

struct TestWindowRun {
    BatchContext run;
    WindowContext window{run};
};

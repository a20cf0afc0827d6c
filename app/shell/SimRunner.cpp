#include "app/shell/SimRunner.h"

#include <cstdio>

#include "app/AppContext.h"

// The batch simulation is not part of this build yet: "-sim" takes every word
// after it and starts the program headless, and the runner says so and fails.
int ParseSimArguments(int wordCount, char**) {
    SetBatchMode(true);
    return wordCount;
}

int RunBatchSimulation() {
    std::printf("The batch simulation (-sim) is not built yet.\n");
    return 2;
}

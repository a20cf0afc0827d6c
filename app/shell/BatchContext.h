#pragma once
// The plain context of one run, made in main and passed down: the state a
// headless batch keeps. The window's context holds one and adds the window's
// own state beside it.
#include <string_view>

#include "app/shell/SimArguments.h"

struct BatchContext {
    // The start is done: a stop from here on ends the run its own way, not
    // the start's.
    bool started = false;
    // What "-sim" asked for; filled only for a batch.
    SimOptions options;
    // Whether standard output's reader went only once the run had been asked
    // to stop: a pipe whose reader the same Ctrl+C ended (the rest of a
    // pipeline). Such a reader's loss is no failure to report.
    bool readerEndedByStop = false;

    // Standard output carries the results, in order: a line is never dropped.
    void PrintResult(std::string_view text);
};

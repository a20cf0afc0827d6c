#pragma once
// The batch simulation: its match loop. The words of "-sim" are
// SimArguments.h's, the result table SimTable.h's, the run's state
// BatchContext.h's.
#include <cstdint>
#include <iosfwd>

#include "app/shell/BatchContext.h"
#include "app/shell/SimArguments.h"
#include "app/shell/SimTable.h"

// Runs the batch simulation the context's options ask for; returns the
// process's exit status.
int RunBatchSimulation(BatchContext& context);
// A run stopped before it began its table: its closing line, on standard
// output and standard error; returns its exit status.
int CloseBatchStoppedBeforeTable(int signal);

enum class MatchEnd {
    kCompleted,
    kStalled,
    kCalledOff,  // by a stop: in its set-up, or, with stopCallsOff, in its play
};
// Plays one match of up to four periods on the fixed clock; clockMs and
// totalTicks carry over from match to match.
MatchEnd PlayMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff);
// Whether the match completed.
bool SimulateMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff = false);

// The rows of the match the scene has just completed, its lineups synced first.
void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed);

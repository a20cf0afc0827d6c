// Feeds arbitrary bytes to the gauntlet ladder's reader as gauntlet.cfg, then
// walks the ladder it filled.
#include "scene/GauntletLadder.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteDataFile("gauntlet.cfg", data, size);
    GauntletLadder ladder(3, 7);
    try {
        if (ReadGauntletFile(ladder, "gauntlet.cfg")) {
            for (int team = -1; team <= kGauntletRows; ++team) {
                for (int at = -1; at <= kGauntletColumns; ++at) ladder.Opponent(team, at);
                ladder.StepTeamSkippingLocked(team, 1, kGauntletRows);
                ladder.StepTeamSkippingLocked(team, -1, kGauntletRows);
            }
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}

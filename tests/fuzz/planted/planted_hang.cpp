// A target with a planted fault for the check of scripts/fuzz.sh: every
// input hangs. The run has a folder of its own, as the file readers' targets
// do, with a file named planted_hang in it: the run's end on the timeout must
// not leave it behind.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <thread>

#include "../FuzzDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    static const fuzzing::FuzzDir dir;
    std::ofstream(dir.Path() / "planted_hang") << "input\n";
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

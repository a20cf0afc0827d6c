// A target with a planted fault for the check of scripts/fuzz.sh: every
// input hangs.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A target with a planted fault for the check of scripts/fuzz.sh: a signed
// overflow on every input.
#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t size) {
    volatile int largest = INT_MAX;
    volatile int sum = largest + static_cast<int>(size % 2 + 1);
    (void)sum;
    return 0;
}

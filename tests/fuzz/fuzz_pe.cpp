// Feeds arbitrary bytes to the executable resource reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/core/PeResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PeResourceList list = ReadPeResourcesFromBytes(std::span<const uint8_t>(data, size));
    if (!list.ok && !list.entries.empty()) __builtin_trap();
    return 0;
}

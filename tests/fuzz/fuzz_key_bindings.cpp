// Feeds arbitrary bytes to the key bindings' reader as quobe.ini: every binding
// read must be a key code or the current binding.
#include <algorithm>
#include <iterator>

#include "scene/DeviceObjects.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint32_t defaults[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};
    fuzzing::WriteDataFile("quobe.ini", data, size);
    std::copy(std::begin(defaults), std::end(defaults), g_KeyBindings);
    const uint32_t* read = ReadKeyBindings();
    for (int i = 0; i < kKeyBindingCount; ++i) {
        if (read[i] != defaults[i] && (read[i] == 0 || read[i] > 255)) __builtin_trap();
    }
    return 0;
}

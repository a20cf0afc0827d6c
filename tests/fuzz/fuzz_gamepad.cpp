// Feeds arbitrary bytes to the gamepad's reader as quobe.ini, as a window
// start reads its "Gamepad" section: every button's action is read, and each
// button must then name an action of the table.
#include <cstring>

#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "scene/GamepadMapping.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool options = [] {
        fuzzing::DataFolder();
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
        return true;
    }();
    (void)options;
    fuzzing::WriteDataFile("quobe.ini", data, size);
    ResetGamepadMapping();
    ReadGamepadBindings();
    for (int i = 0; i < kGamepadBindingCount; ++i) {
        const GamepadBindingInfo binding = GetGamepadBinding(i);
        bool known = false;
        for (const GamepadActionEntry& action : GamepadActionTable)
            known = known || std::strcmp(action.name, binding.action) == 0;
        if (!known) __builtin_trap();
    }
    return 0;
}

// Feeds arbitrary bytes to the preferences reader: the first byte picks
// Prefs.txt (odd), which names the key configuration read after it, or a key
// configuration itself (even).
#include "app/core/Preferences.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path keys = [] {
        // The key configuration a fuzzed Prefs.txt may name by a short word.
        const uint8_t bindings[] = "0 1 2\r\n";
        return fuzzing::WriteDataFile("Keys.cfg", bindings, sizeof bindings - 1);
    }();
    try {
        if (data[0] % 2 == 1) {
            fuzzing::WriteDataFile("Prefs.txt", data + 1, size - 1);
            ReadPreferences("Prefs.txt");
        } else {
            const std::filesystem::path path = fuzzing::WriteDataFile("Fuzz.cfg", data + 1, size - 1);
            KeyConfigBinding bindings[kKeyConfigBindingCount] = {};
            ReadKeyConfig(path.c_str(), keys.c_str(), bindings);
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}

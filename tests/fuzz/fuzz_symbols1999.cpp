// Random texts through the 1999 symbol-file model and the scene compiler:
// the first byte picks which file the input stands for.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "plantools/SceneCompile.h"
#include "plantools/Symbols1999.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Values 0 to 3 replace one symbol file and 4 goes to the scene compiler, so a first byte of 9
    // compiles a scene.
    const uint8_t which = data[0] % 5;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (which == 4) {
        ortex::cc::OriginalSymbols symbols;
        symbols.records = {{"id_MSG_Known", 4, "ID_MSG"}};
        // Names longer than three characters find the input itself as their plan and shorter ones
        // find nothing, so one text reaches both the found and the missing plan.
        const auto plans = [&text](const std::string& name) -> std::optional<std::string> {
            if (name.size() > 3) return text;
            return std::nullopt;
        };
        ortex::cc::Scene scene;
        std::string error;
        // Success and an empty error text must go together, whichever way the compile ends.
        if (ortex::cc::compile_scene(text, symbols, plans, scene, &error) != error.empty()) __builtin_trap();
        return 0;
    }
    ortex::cc::SymbolFiles files;
    // These two files start as small enums, so a text standing for another file is parsed beside
    // them.
    files.reserved_ids = std::string("enum reservedMsgIDs { id_MSG_Start };\n");
    files.enum_ids = std::string("enum ID_MSG { id_MSG_None };\n");
    switch (which) {
        case 0:
            files.reserved_ids = text;
            break;
        case 1:
            files.enum_ids = text;
            break;
        case 2:
            files.anim_assm = text;
            break;
        default:
            files.snd_files = text;
            break;
    }
    std::vector<std::string> warnings;
    try {
        const auto records = ortex::cc::parse_symbols_1999(files, nullptr, warnings);
        if (records.size() > ortex::cc::kSymbolLimit1999) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}

// Random plan source through the 1998/1999 compiler, in either dialect, with
// or without a scene, and a plan-source callable that serves the rest of the
// input as the target plan of CHANGE_OF_PLAN.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plantools/Compile.h"
#include "plantools/Scene.h"
#include "plantools/Symbols1996.h"

namespace {

// Built on the first call and kept for the whole run, because Symbols() and options.scene both
// take its address.
const ortex::cc::Scene& TheScene() {
    static const ortex::cc::Scene scene = [] {
        ortex::cc::Scene s;
        s.types = {{"Keeper", {"keeper"}, {"id_MSG_Save", std::string(40, 'm')}},
                   {"Rok", {"rok"}, {"id_MSG_Hit"}}};
        // The last object has an empty name and the number 7, where the others carry 0 and 1 and
        // the scene holds two types.
        s.objects = {{"id_MOD_Keeper", 0, {{"id_COL_Stick", 1}}}, {"id_MOD_Rok", 1, {}}, {"", 7, {}}};
        return s;
    }();
    return scene;
}

const ortex::cc::OriginalSymbols& Symbols() {
    static const ortex::cc::OriginalSymbols symbols = [] {
        ortex::cc::SymbolFiles files;
        files.reserved_ids = std::string("enum reservedMsgIDs { id_MSG_Start };\n");
        files.enum_ids = std::string(
            "enum ID_MSG { id_MSG_None, id_MSG_Hello };\n"
            "enum ActionFunctionIDs { id_ACF_None, id_ACF_SendMessage, id_ACF_SendMsgImmediate };\n"
            "enum InteractorSetParamFnIDs { id_SET_None, id_SET_InteractorName };\n"
            "enum Pronouns { id_PRN_Self, id_PRT_Ball };\n");
        files.snd_files = std::string("kick.wav 1\nbump.wav 2\n");
        // One table, parsed as dialect 3 against the scene, serves dialect 2 and inputs compiled
        // without a scene too.
        return ortex::cc::parse_symbol_file(files, 3, &TheScene());
    }();
    return symbols;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The flags byte must exist before it is read, and size - 1 below would wrap on an empty
    // input.
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = input.find('\0');
    const std::string_view source = input.substr(0, split);
    // Without a NUL, split is npos and split + 1 wraps to 0, which would make the whole input the
    // target as well; the test keeps it empty.
    const std::string target =
        split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1));

    ortex::cc::CompileOptions options;
    options.dialect = (flags & 1) ? 3 : 2;
    options.warnings_fail = (flags & 2) != 0;
    if (flags & 4) {
        options.scene = &TheScene();
        // Bits 5 and 6 give -1 to 2: flags 0x04 yields -1, and 0x64 yields 3 - 1 = 2, for a scene
        // of three objects.
        options.object = static_cast<int16_t>(((flags >> 5) & 3) - 1);
    }
    if (flags & 8) {
        // The requested name is ignored, so each request gets the same text. A missing NUL and a
        // NUL at the very end both leave target empty and answer nullopt.
        options.plan_source = [&](const std::string&) -> std::optional<std::string> {
            if (target.empty()) return std::nullopt;
            return target;
        };
    }
    const auto result = ortex::cc::compile(source, Symbols(), options);
    for (const auto& d : result.diagnostics) {
        if (ortex::format_diagnostic(d, "fuzz", (flags & 16) != 0).empty()) __builtin_trap();
    }
    if (result.ok && result.pbn.size() < 8) __builtin_trap();
    // A refused plan must come with at least one diagnostic, just as an accepted one must have at
    // least eight elements of output.
    if (!result.ok && result.diagnostics.empty()) __builtin_trap();
    return 0;
}

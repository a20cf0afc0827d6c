// Random plan source through the 1996 compiler, with and without the fault
// model, lint on or off, and a plan-source callable that serves the rest of
// the input as the target plan of CHANGE_OF_PLAN.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"

namespace {

constexpr std::string_view kHeader =
    "enum ID_MSG { id_MSG_None, id_MSG_Hello };\n"
    "enum Behavior_IDs { id_BEH_Idle, id_BEH_Foo };\n"
    "enum ActionFunctionIDs { id_ACT_None, id_ACT_Jump };\n"
    "enum Pronouns { id_PRN_Self, id_PRN_Ball };\n";

const ortex::cc::OriginalSymbols& Symbols(bool faithful) {
    static const auto make = [](bool f) {
        ortex::cc::SymbolFiles files;
        files.enum_ids = std::string(kHeader);
        files.snd_files = std::string("kick.wav 1\nbump.wav 2\n");
        return ortex::cc::parse_symbols_1996(files, f);
    };
    static const ortex::cc::OriginalSymbols plain = make(false);
    static const ortex::cc::OriginalSymbols original = make(true);
    return faithful ? original : plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    // An optional NUL splits the input into the plan and the target plan.
    const size_t split = input.find('\0');
    const std::string_view source = input.substr(0, split);
    const std::string target =
        split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1));

    ortex::cc::CompileOptions options;
    options.dialect = (flags & 1) ? 1 : 0;
    options.lint = (flags & 2) != 0;
    options.warnings_fail = (flags & 4) != 0;
    if (flags & 8) {
        options.plan_source = [&](const std::string&) -> std::optional<std::string> {
            if (target.empty()) return std::nullopt;
            return target;
        };
    }
    const auto result = ortex::cc::compile(source, Symbols(options.dialect == 1), options);
    for (const auto& d : result.diagnostics) {
        const std::string text = ortex::format_diagnostic(d, "fuzz", (flags & 16) != 0);
        if (text.empty()) __builtin_trap();
    }
    if (result.ok && result.pbn.size() < 8) __builtin_trap();
    return 0;
}

// The game's plan symbol reader over any text in any of its four files:
// symbols or the too-large text, never a read past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "behaviours/base/PlanError.h"
#include "plans/PlanParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::array<std::optional<std::string>, 4> files;
    for (std::size_t i = 0; i < 4; ++i) {
        if (selector & (1u << i)) files[i] = text;
    }
    PlanParser parser;
    try {
        parser.LoadSymbolTexts(files);
    } catch (const PlanError&) {
        return 0;
    }
    for (const PlanSymbolRow& row : parser.Symbols()) {
        if (row.name.size() > PlanParser::kMaxName) __builtin_trap();
        (void)parser.LookupSymbol(row.name);
    }
    if (parser.Symbols().size() > PlanParser::kMaxSymbols) __builtin_trap();
    return 0;
}

/*
 * Chooses the compiler for a plan source by dialect: 2 and 3 go to compile_1999, while other
 * values run Compiler1996, which needs a symbol image.
 */
#include "plantools/Compile.h"

#include "plantools/Compiler1996.h"
#include "plantools/Compiler1999.h"
#include "plantools/Messages1996.h"

namespace ortex::cc {

// Warnings can stand before the error in the list, so the search goes by severity instead of
// taking the front.
const Diagnostic* CompileResult::first_error() const {
    for (const auto& d : diagnostics) {
        if (d.severity == 0) return &d;
    }
    return nullptr;
}

std::string to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

namespace {

CompileResult refused(std::string code, std::string message) {
    CompileResult result;
    Diagnostic d;
    d.severity = 0;
    d.phase = std::string(msg1996::kPhaseRead);
    d.code = std::move(code);
    d.message = std::move(message);
    result.diagnostics.push_back(std::move(d));
    return result;
}

}  // namespace

CompileResult compile(std::string_view source, const OriginalSymbols& symbols,
                      const CompileOptions& options) {
    const std::string text(source);
    if (options.dialect == 2 || options.dialect == 3) return compile_1999(source, symbols, options);
    // Must come before the constructor below, which dereferences the image while it initialises
    // its members.
    if (!symbols.image) return refused("no-symbols", "the symbols hold no image (a moved-from object)");
    Compiler1996 compiler(symbols, options, text);
    return compiler.run();
}

}  // namespace ortex::cc

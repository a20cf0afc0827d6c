// The round trip: the decompiled text is compiled again and must give back
// exactly the input words.
#include <span>

#include "base/BoundedReader.h"
#include "plantools/Compile.h"
#include "plantools/Decompile.h"

namespace ortex::tools {

namespace {

// Changes only ASCII a to z, whatever the locale, so round_trip_plan_source looks up "door1" and
// "Door1" under the one key "DOOR1".
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    return text;
}

// The words of a compiled image: every whole word after the count word.
std::vector<uint32_t> image_words(const std::vector<uint8_t>& image) {
    std::vector<uint32_t> words;
    // Under 8 bytes there is no whole word behind the 4-byte count. From a 14-byte image the loop
    // takes the words at bytes 4 and 8 and drops the last 2 bytes.
    if (image.size() < 8) return words;
    BoundedReader reader{std::span<const uint8_t>(image)};
    reader.Seek(4);
    while (reader.Fits(reader.Pos(), 4)) words.push_back(reader.U32());
    return words;
}

}  // namespace

std::optional<std::string> round_trip_plan_source(const DecompileOptions& options,
                                                  const std::string& plan_name) {
    if (options.plan_behaviours == nullptr) return std::nullopt;
    const auto it = options.plan_behaviours->find(upper(plan_name));
    if (it == options.plan_behaviours->end()) return std::nullopt;
    std::string text;
    // A known plan with no behaviours still yields a source, just END_PLAN, whereas nullopt means
    // the plan is not in the map.
    for (const std::string& name : it->second) text += "DECLARE_BEHAVIOR 2 _0_ \"" + name + "\"\n";
    return text + "END_PLAN\n";
}

// Returns an empty string on a match and otherwise the reason. options.verify_symbols must not be
// null, as it is dereferenced here.
std::string verify_round_trip(const std::vector<uint32_t>& words, const SymbolTable& symbols,
                              const DecompileOptions& options, const std::string& text) {
    cc::CompileOptions compile_options;
    compile_options.dialect = symbols.dialect;
    // Holds options by reference, so the callback must not be used after this call returns.
    compile_options.plan_source = [&options](const std::string& name) {
        return round_trip_plan_source(options, name);
    };
    compile_options.scene = options.scene;
    compile_options.object = options.object;
    compile_options.source_name = options.plan_name.empty() ? "plan" : options.plan_name;
    const cc::CompileResult result = cc::compile(text, *options.verify_symbols, compile_options);
    if (!result.ok) {
        const Diagnostic* first = result.first_error();
        return "it does not compile (" +
               (first != nullptr ? first->message : std::string("no reason given")) + ")";
    }
    const std::vector<uint32_t> compiled = image_words(result.pbn);
    if (compiled == words) return {};
    // The index counts from 0 and leaves out the count word. If one list is a prefix of the other,
    // it is the shorter length: {5, 6} against {5, 6, 7} reports dword 2.
    size_t i = 0;
    while (i < compiled.size() && i < words.size() && compiled[i] == words[i]) ++i;
    return "it compiles to different dwords from dword " + std::to_string(i);
}

}  // namespace ortex::tools

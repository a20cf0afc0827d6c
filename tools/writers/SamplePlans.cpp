#include "tools/writers/SamplePlans.h"

#include <stdexcept>
#include <string>

#include "SamplePlanSources.h"
#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/SampleHud.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace {

ortex::cc::OriginalSymbols SampleSymbols() {
    ortex::cc::SymbolFiles files;
    files.enum_ids = SampleEnumHeaderText();
    files.anim_assm = AnimAssemblyListText();
    files.snd_files = SampleSoundListText();
    files.info_text = SampleInfoBarListText();
    return ortex::cc::parse_symbols_1996(files, false);
}

// Against the sample installation's sound list and the plan symbol files; a
// source that does not compile stops the installation.
void CompileInto(const std::filesystem::path& plansDir, const ortex::cc::OriginalSymbols& symbols,
                 const char* name, const char* text) {
    ortex::cc::CompileOptions options;
    options.source_name = std::string(name) + ".txt";
    // The compiler drops a word it does not know without stopping; the
    // lint says so, and a sample plan must not need it to.
    options.lint = true;
    options.warnings_fail = true;
    const ortex::cc::CompileResult result = ortex::cc::compile(text, symbols, options);
    if (!result.ok) {
        const auto* error = result.first_error();
        if (!error && !result.diagnostics.empty()) error = &result.diagnostics.front();
        throw std::runtime_error(std::string("sample plan ") + name + ": " +
                                 (error ? error->message : "does not compile"));
    }
    const std::vector<uint8_t> image = PbnImage(static_cast<uint32_t>(result.words.size()), result.words);
    WriteFileBytes(plansDir / (std::string(name) + ".pbn"), image.data(), image.size());
}

}  // namespace

// Compiles the sources of tools/sample_plans.
void WriteSamplePlans(const std::filesystem::path& plansDir) {
    const ortex::cc::OriginalSymbols symbols = SampleSymbols();
    for (const SamplePlanSource& source : kSamplePlanSources)
        CompileInto(plansDir, symbols, source.name, source.text);
}

void WriteCompiledPlan(const std::filesystem::path& plansDir, const char* name, const char* text) {
    CompileInto(plansDir, SampleSymbols(), name, text);
}

}  // namespace writers

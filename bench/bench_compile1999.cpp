// Compiling a braced plan of about 100 KB with the 1998/1999 compiler.
#include <benchmark/benchmark.h>

#include <string>

#include "plantools/Compile.h"
#include "plantools/OriginalImage.h"

namespace {

// Adds numbered behaviours until the text holds at least 102,400 bytes, so it overshoots by less
// than one block. The number keeps the behaviours' names distinct, and each block refers back to
// Behaviour0, which the first block declares.
std::string BracedSource() {
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i) {
        const std::string n = std::to_string(i);
        text += "{DECLARE_BEHAVIOR id_BEH_Walk \"Behaviour" + n +
                "\"\n"
                "    {SET_MESSAGE_INTERACTOR id_MSG_Hello\n"
                "        {DO_ACTION id_ACF_Act 1 2.5 id_PRN_Self}\n"
                "        {CHANGE_TO_BEHAVIOR \"Behaviour0\"}\n"
                "    }\n"
                "    {DECIDE_BY_AMONG id_DCF_Near\n"
                "        {Block {DO_ACTION id_ACF_Act 3 0x10} {DataBlock 1 2 3 " +
                n +
                "}}\n"
                "    }\n"
                "}\n";
    }
    return text + "END_PLAN\n";
}

void BM_Compile1999Braced(benchmark::State& state) {
    const std::string source = BracedSource();
    ortex::cc::OriginalSymbols symbols;
    // These are the id names the source uses, each with its value and enum; a new name in the
    // source needs a record here too.
    symbols.records = {{"id_BEH_Walk", 1, "Behavior_IDs"},
                       {"id_MSG_Hello", 4, "ID_MSG"},
                       {"id_ACF_Act", 7, "ActionFunctionIDs"},
                       {"id_PRN_Self", 0, "Pronouns"},
                       {"id_DCF_Near", 2, "DecisionFunctionIDs"}};
    ortex::cc::CompileOptions options;
    options.dialect = 3;
    for (auto _ : state) {
        const auto result = ortex::cc::compile(source, symbols, options);
        // A failed compile would time only the work up to the error, so the run ends with a
        // message instead of a figure.
        if (!result.ok) state.SkipWithError("the benchmark plan does not compile");
        benchmark::DoNotOptimize(result.words.data());
    }
    // The total over all iterations, from which the library works out bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Compile1999Braced)->Unit(benchmark::kMillisecond);

}  // namespace

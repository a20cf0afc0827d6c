// Compiling a 200,000-word plan with the 1996 compiler and the lint, where
// every word draws a diagnostic: the cost must grow with the source's length,
// not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"

namespace {

void BM_Compile200kWords(benchmark::State& state) {
    std::string source;
    for (int line = 0; line < 10000; ++line) {
        for (int word = 0; word < 20; ++word) source += "IF ";
        source += '\n';
    }
    source += "END_PLAN\n";
    ortex::cc::SymbolFiles files;
    files.enum_ids = std::string("enum ID_MSG { id_MSG_None };\n");
    const ortex::cc::OriginalSymbols symbols = ortex::cc::parse_symbols_1996(files, false);
    ortex::cc::CompileOptions options;
    options.lint = true;
    for (auto _ : state) {
        const auto result = ortex::cc::compile(source, symbols, options);
        if (!result.ok || result.diagnostics.size() < 200000)
            state.SkipWithError("the benchmark plan does not compile with a warning per word");
        benchmark::DoNotOptimize(result.words.data());
    }
}
BENCHMARK(BM_Compile200kWords)->Unit(benchmark::kMillisecond);

}  // namespace

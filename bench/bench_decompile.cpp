/*
 * Measures turning compiled plan words back into text, once plainly and once with symbols to
 * verify against. Both benchmarks share one fixture, which parses a small enum header, fills the
 * symbol table and compiles a generated source. It is built on first use, before the timed loop,
 * and only read afterwards.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plantools/Compile.h"
#include "plantools/Decompile.h"
#include "plantools/Symbols1996.h"

namespace {

// Declares the id names that the fixture's source uses; a name added there must be added here too.
constexpr const char* kHeader =
    "enum ID_MSG { id_MSG_None, id_MSG_Hello, id_MSG_Bye };\n"
    "enum Behavior_IDs { id_BEH_Idle, id_BEH_Chase };\n"
    "enum ActionFunctionIDs { id_ACT_None, id_ACT_Stop, id_ACT_Kick };\n"
    "enum DecisionFunctionIDs { id_DEC_None, id_DEC_Near };\n"
    "enum Pronouns { id_PRN_Self, id_PRN_Ball };\n";

struct Fixture {
    ortex::cc::OriginalSymbols symbols;
    ortex::SymbolTable table;
    std::vector<uint32_t> words;

    Fixture() {
        ortex::cc::SymbolFiles files;
        files.enum_ids = std::string(kHeader);
        symbols = ortex::cc::parse_symbols_1996(files, false);
        ortex::add_reserved_ids(table, symbols);
        // Behaviours of a message interactor, a decision with two choices and
        // actions with names, pronouns and reals: about 30,000 words.
        std::string source;
        // The words change only when a compile runs, after behaviours 50, 100 and so on, so the
        // size test can stop the loop only there. Compiling after every behaviour would go over
        // the whole growing text each time.
        for (int b = 0; words.size() < 30000; ++b) {
            // The number after a keyword counts its operands, a nested instruction being one:
            // DECIDE_BY_AMONG 3 takes the id and two DO_ACTIONs.
            source += "DECLARE_BEHAVIOR 2 id_BEH_Chase \"B" + std::to_string(b) + "\"\n";
            source += "SET_MESSAGE_INTERACTOR 2 id_MSG_Hello CHANGE_TO_BEHAVIOR 1 \"B0\"\n";
            source += "DECIDE_BY_AMONG 3 id_DEC_Near DO_ACTION 2 id_ACT_Kick id_PRN_Ball DO_ACTION 3 id_ACT_Stop 1.5 "
                      "-2.25\n";
            for (int k = 0; k < 6; ++k) source += "DO_ACTION 3 id_ACT_Kick 0.75 " + std::to_string(k) + "\n";
            if (b % 50 == 49) {
                ortex::cc::CompileOptions options;
                // END_PLAN goes on a temporary copy, so the source itself can still grow.
                const ortex::cc::CompileResult result = ortex::cc::compile(source + "END_PLAN\n", symbols, options);
                words = result.words;
            }
        }
    }
};

const Fixture& Plan() {
    static const Fixture fixture;
    return fixture;
}

void BM_Decompile30kWords(benchmark::State& state) {
    const Fixture& f = Plan();
    ortex::DecompileOptions options;
    std::string text;
    for (auto _ : state) {
        ortex::tools::decompile(f.words, f.table, options, text, nullptr);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["words"] = static_cast<double>(f.words.size());
}
BENCHMARK(BM_Decompile30kWords)->Unit(benchmark::kMillisecond);

void BM_DecompileAndRecompile30kWords(benchmark::State& state) {
    const Fixture& f = Plan();
    ortex::DecompileOptions options;
    // The one option that differs from the plain benchmark, so the gap between the two figures is
    // the cost of verifying. The pointer stays valid because the fixture is static.
    options.verify_symbols = &f.symbols;
    std::string text, error;
    for (auto _ : state) {
        if (!ortex::tools::decompile(f.words, f.table, options, text, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["words"] = static_cast<double>(f.words.size());
}
BENCHMARK(BM_DecompileAndRecompile30kWords)->Unit(benchmark::kMillisecond);

}  // namespace

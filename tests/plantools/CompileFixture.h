/*
 * Compiles plan text against a fixed symbol set and gives tests the word lists to compare it with.
 * Compile hands the source to the compiler with a table that Symbols parses out of kEnumHeader,
 * and Formatted turns the resulting diagnostics into text for failure messages. Words spells the
 * same stream by hand, with the caller supplying each count word through v. Plans kept on disk
 * come in through PlanText.
 */
#pragma once
// Shared pieces of the compiler and lint tests: a small symbol set made for
// them, a word-list builder and the hand-written plans under plans/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"
#include "plantools/dialects.h"
#include "tests/support/ParamName.h"

namespace plantest {

// Members are padded so that the interesting symbols have distinct values.
inline constexpr std::string_view kEnumHeader = R"(// symbols for the compiler tests
enum ID_MSG { id_MSG_None, id_MSG_Hello, id_MSG_Bye };
enum Behavior_IDs { id_BEH_Idle, id_BEH_Foo, id_BEH_Chase, id_BEH_Flee };
enum ActionFunctionIDs { id_ACT_None, id_ACT_Stop, id_ACT_Turn, id_ACT_Kick, id_ACT_Jump };
enum DecisionFunctionIDs { id_DEC_None, id_DEC_Near };
enum InteractorSetParamFnIDs { id_SET_None, id_SET_InteractorName, id_SET_Radius };
enum Pronouns { id_PRN_Self, id_PRN_Ball };
enum AgendaItemIDs { id_AGI_None, id_AGI_Wait };
enum CollisionObjectID { id_COL_None, id_COL_Wall };
enum BehaviorSetParamFnIDs { id_BSP_None, id_BSP_Speed };
)";

// Each table is parsed once, on first use, and then shared, so the returned reference stays valid
// for later tests. Compile picks the faithful one for dialect 1 and the plain one for the rest.
inline const ortex::cc::OriginalSymbols& Symbols(bool faithful) {
    static const ortex::cc::OriginalSymbols plain = [] {
        ortex::cc::SymbolFiles files;
        files.enum_ids = std::string(kEnumHeader);
        return ortex::cc::parse_symbols_1996(files, false);
    }();
    static const ortex::cc::OriginalSymbols original = [] {
        ortex::cc::SymbolFiles files;
        files.enum_ids = std::string(kEnumHeader);
        return ortex::cc::parse_symbols_1996(files, true);
    }();
    return faithful ? original : plain;
}

inline ortex::cc::CompileResult Compile(std::string_view source, uint8_t dialect, bool lint = false,
                                        ortex::cc::PlanSourceFn plan_source = {}) {
    ortex::cc::CompileOptions options;
    options.dialect = dialect;
    options.lint = lint;
    options.plan_source = std::move(plan_source);
    options.source_name = "plan";
    return ortex::cc::compile(source, Symbols(dialect == 1), options);
}

// Builds expected word lists.
struct Words {
    std::vector<uint32_t> w;
    Words& kw(uint32_t node_id) {
        w.push_back(0xABCDEFFFu);
        w.push_back(node_id);
        return *this;
    }
    Words& v(std::initializer_list<uint32_t> values) {
        w.insert(w.end(), values);
        return *this;
    }
    Words& str(std::string_view text) {
        w.push_back(0xABCDEFFEu);
        // Widening goes through signed char, so a byte above 0x7F is sign-extended on every
        // platform: '\xE9' becomes 0xFFFFFFE9.
        for (char c : text)
            w.push_back(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))));
        w.push_back(0);
        return *this;
    }
    // The end marker takes no count word, so it adds exactly two words.
    Words& end() { return kw(0xFFFF0000u); }
};

inline std::filesystem::path PlansFolder() {
#ifdef YRRA_PLANTOOLS_TEST_DIR
    return std::filesystem::path(YRRA_PLANTOOLS_TEST_DIR) / "plans";
#else
    return std::filesystem::path(__FILE__).parent_path() / "plans";
#endif
}

inline std::string PlanText(const std::string& name) {
    const auto path = PlansFolder() / name;
    // Binary mode keeps the line ends as stored. A file that cannot be opened yields an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A suite run once per dialect names its cases after the dialect.
inline std::string DialectName(const ::testing::TestParamInfo<uint8_t>& info) {
    return testsupport::ParamName(ortex::dialect_name(info.param));
}

inline std::vector<std::string> Formatted(const ortex::cc::CompileResult& result) {
    std::vector<std::string> out;
    for (const auto& d : result.diagnostics) out.push_back(ortex::format_diagnostic(d, "plan", false));
    return out;
}

}  // namespace plantest

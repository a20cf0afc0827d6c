// The plan symbol reader over small symbol files of the tests' own.
#include <gtest/gtest.h>

#include "behaviours/base/PlanError.h"
#include "plans/PlanParser.h"

namespace {

// An argument left out stands for a file that is missing.
PlanParser Loaded(std::optional<std::string> enums, std::optional<std::string> anims = std::nullopt,
                  std::optional<std::string> sounds = std::nullopt,
                  std::optional<std::string> texts = std::nullopt) {
    PlanParser p;
    p.LoadSymbolTexts({enums, anims, sounds, texts});
    return p;
}

// Unknown names give -1 here, so a test can check for absence the same way as for a number.
int32_t Value(const PlanParser& p, const char* name) {
    return p.LookupSymbol(name).value;
}

// The reader doesn't interpret C: each word between the braces takes the next number. "Z = 5"
// therefore makes three symbols, Z as 0, "=" as 1 and "5" as 2, and with X and Y the table holds
// five.
TEST(PlanParser, NumbersEachEnumerationFromZero) {
    PlanParser p = Loaded("// ids\nenum A {\n  X,\n  Y, // second\n};\nenum B { Z = 5 };\n");
    EXPECT_EQ(Value(p, "X"), 0);
    EXPECT_EQ(Value(p, "Y"), 1);
    EXPECT_EQ(Value(p, "Z"), 0);
    EXPECT_EQ(Value(p, "="), 1);
    EXPECT_EQ(Value(p, "5"), 2);
    EXPECT_EQ(p.Symbols().size(), 5u);
}

// The first line of the assembly list takes no number, so AA_Run is 0. Sounds and texts get a
// prefix, and what follows the name on the line is ignored. Ordinary lookups ignore case.
TEST(PlanParser, ReadsAssembliesSoundsAndTexts) {
    PlanParser p = Loaded("enum E { id_MSG_Go, id_MSG_Stop };", "AA_NotRead 1\nAA_Run 1 2\nAA_Jump\t3 4\r\n",
                          "# sounds\nhit.wav 12 more\nbump.wav\n", "Score (the score)\nClock\n");
    EXPECT_EQ(Value(p, "AA_NotRead"), -1);
    EXPECT_EQ(Value(p, "aa_run"), 0);
    EXPECT_EQ(Value(p, "AA_Jump"), 1);
    EXPECT_EQ(Value(p, "id_SND_hit.wav"), 0);
    EXPECT_EQ(Value(p, "id_SND_bump.wav"), 1);
    EXPECT_EQ(Value(p, "id_SND_more"), -1);
    EXPECT_EQ(Value(p, "id_TXT_Score"), 0);
    EXPECT_EQ(Value(p, "id_TXT_Clock"), 1);
    // Several symbols share the value 1; the prefix, compared without regard to case, selects
    // among them.
    const PlanSymbolRow* stop = p.FindSymbolByValue(1, "ID_MSG_");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->name, "id_MSG_Stop");
    EXPECT_EQ(p.FindSymbolByValue(7, "id_MSG_"), nullptr);
}

// "_BROADCAST_" in capitals is built in as 65535, while the lower-case spelling finds the
// enumeration's own entry, 0.
TEST(PlanParser, SpecialNamesCompareExactly) {
    PlanParser p = Loaded("enum E { _broadcast_ };");
    EXPECT_EQ(Value(p, "_12_"), 12);
    EXPECT_EQ(Value(p, "_BROADCAST_"), 0xFFFF);
    EXPECT_EQ(Value(p, "_broadcast_"), 0);
    EXPECT_EQ(p.LookupSymbol("missing").name, "");
}

TEST(PlanParser, MissingAndUnterminatedFilesStopAtTheEnd) {
    const std::optional<std::string> cases[] = {std::nullopt, "", "no brace at all", "enum E { A, B",
                                                "{ A (x"};
    for (const auto& text : cases) {
        PlanParser p = Loaded(text, std::nullopt, "x.wav", std::nullopt);
        // At most A, B and the one sound; input that ends early must neither loop nor invent
        // symbols.
        EXPECT_LE(p.Symbols().size(), 3u);
    }
    PlanParser p = Loaded("enum E { A, B");
    EXPECT_EQ(Value(p, "B"), 1);
}

// Limits are met in two ways: surplus symbols and surplus letters of a name are dropped silently,
// but a text as long as the buffer throws.
TEST(PlanParser, TableAndTokenLimitsHold) {
    std::string many = "enum E {";
    for (int i = 0; i < 2500; ++i) many += " S" + std::to_string(i);
    many += " }";
    PlanParser p = Loaded(many, std::nullopt, std::string(60, 'w') + "\n");
    EXPECT_EQ(p.Symbols().size(), PlanParser::kMaxSymbols);
    EXPECT_THROW(Loaded(std::string(PlanParser::kTextCapacity, ' ')), PlanError);
    PlanParser q = Loaded(std::nullopt, std::nullopt, std::string(60, 'w') + "\n");
    ASSERT_EQ(q.Symbols().size(), 1u);
    EXPECT_EQ(q.Symbols()[0].name.size(), PlanParser::kMaxName);
}

}  // namespace

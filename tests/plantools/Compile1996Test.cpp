/*
 * Compiles small plan sources and compares the emitted dwords, the PBN bytes and the formatted
 * diagnostics with values written out by hand. Dialect 0 is the plain compiler; dialect 1 adds a
 * fault model that turns overruns of fixed buffers and tables into warnings or errors, so many
 * tests run one source through both and compare. Most go through the fixture's Compile, which
 * takes the source, the dialect, a lint flag and a callable that supplies other plans by name.
 * Others build a Compiler1996 directly to look at its image, name tables or prescan. The last ones
 * check what a compile shares with the symbols it is given and that it stops at the load budget.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/LoadBudget.h"
#include "plantools/Compile.h"
#include "plantools/Compiler1996.h"
#include "plantools/Messages1996.h"
#include "tests/plantools/CompileFixture.h"

namespace {

using plantest::Compile;
using plantest::Formatted;
using plantest::Words;

// A keyword takes two dwords in the output, the marker 0xABCDEFFF and then its own value. The byte
// check in the first test shows this for kDeclareLocals, and END_PLAN is the marker followed by
// 0xFFFF0000.
constexpr uint32_t kDeclareLocals = 0x160001, kDeclareBehaviour = 0x70000, kSetMessage = 0x50000,
                   kChangeTo = 0x70002, kSetParam = 0x180001, kDoAction = 0x180000, kDecide = 0x170000,
                   kChangeOfPlan = 0x160000;

// An empty optional means that there is no such plan, which the compiler reports as a plan file
// that could not be opened.
std::optional<std::string> KeeperOnly(const std::string& name) {
    if (name == "Keeper") return plantest::PlanText("keeper.txt");
    return std::nullopt;
}

// The parameter is the dialect. A source belongs in this suite only if it stays clear of the fault
// model's limits, since one expected word list serves both dialects.
class BothDialects : public ::testing::TestWithParam<uint8_t> {};

TEST_P(BothDialects, HandWrittenPlanCompilesToItsWords) {
    int calls = 0;
    const auto result =
        Compile(plantest::PlanText("chaser.txt"), GetParam(), true, [&](const std::string& name) {
            ++calls;
            return KeeperOnly(name);
        });
    // Declared names turn into references: the local reals are 0xEDCB0000 and 0xEDCB0001 in order
    // of declaration, and the interactor name is 0xDCBA0000. 0x3FC00000 is 1.5 as a 32-bit float.
    // CHANGE_OF_PLAN writes the plan's name as characters but the behaviour as its index in that
    // other plan, here 1, which is why Keeper has to be read at all.
    const auto expected = Words{}
                              .kw(kDeclareLocals)
                              .v({2, 0xEDCB0000, 0xEDCB0001})
                              .kw(kDeclareBehaviour)
                              .v({2, 2})
                              .str("Chase Ball")
                              .kw(kSetMessage)
                              .v({2, 1})
                              .kw(kChangeTo)
                              .v({1, 1})
                              .kw(kSetParam)
                              .v({2, 1, 0xDCBA0000})
                              .kw(kDoAction)
                              .v({2, 4, 0xEDCB0000})
                              .kw(kDeclareBehaviour)
                              .v({2, 3})
                              .str("Flee")
                              .kw(kDecide)
                              .v({2, 1, 0x3FC00000})
                              .kw(kSetParam)
                              .v({2, 2, 0xDCBA0000})
                              .kw(kDoAction)
                              .v({2, 3, 0xFEDC0001})
                              .kw(kChangeOfPlan)
                              .v({2})
                              .str("Keeper")
                              .v({1})
                              .kw(kDoAction)
                              .v({2, 4, 0xEDCB0001})
                              .end()
                              .w;
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.words, expected);
    // Linted and clean.
    EXPECT_TRUE(result.diagnostics.empty()) << Formatted(result).front();
    // Keeper is asked for once in the whole compile.
    EXPECT_EQ(calls, 1);
    // The PBN is a 4-byte dword count followed by the words, four bytes each.
    ASSERT_EQ(result.pbn.size(), 4 + 4 * expected.size());
    // Only the lowest byte of the count is compared, which is enough while the plan stays under
    // 256 words.
    EXPECT_EQ(result.pbn[0], expected.size());
    // Words are stored low byte first: 0xABCDEFFF becomes FF EF CD AB, and 0x160001 becomes 01 00
    // 16 00.
    EXPECT_EQ(std::vector<uint8_t>(result.pbn.begin() + 4, result.pbn.begin() + 12),
              (std::vector<uint8_t>{0xFF, 0xEF, 0xCD, 0xAB, 0x01, 0x00, 0x16, 0x00}));
}

TEST_P(BothDialects, WordsOfSmallSources) {
    struct Case {
        const char* source;
        std::vector<uint32_t> words;
    };
    // In a quoted name an underscore comes out as a space, so "Go_Home" is written as Go Home. A
    // number with a point is a real even with no digits after it: -2. gives 0xC0000000, which is
    // -2.0 as a float. 12AB is accepted and gives 12, while the 12y in ErrorsFormatted is refused.
    const Case cases[] = {
        {"DECLARE_BEHAVIOR 2 id_BEH_Foo \"Go_Home\" END_PLAN",
         Words{}.kw(kDeclareBehaviour).v({2, 1}).str("Go Home").end().w},
        // The behaviour's index after CHANGE_TO_BEHAVIOR, characters elsewhere.
        {"DECLARE_BEHAVIOR 2 id_BEH_Foo \"A\" DECLARE_BEHAVIOR 2 id_BEH_Foo \"B\"\n"
         "CHANGE_TO_BEHAVIOR 1 \"B\" DO_ACTION 2 id_ACT_Jump \"B\" END_PLAN",
         Words{}
             .kw(kDeclareBehaviour)
             .v({2, 1})
             .str("A")
             .kw(kDeclareBehaviour)
             .v({2, 1})
             .str("B")
             .kw(kChangeTo)
             .v({1, 1})
             .kw(kDoAction)
             .v({2, 4})
             .str("B")
             .end()
             .w},
        // A name declared as a local real and as a behaviour is the local real everywhere.
        {"DECLARE_LOCAL_REALS 1 \"X\" DECLARE_BEHAVIOR 2 id_BEH_Foo \"X\" CHANGE_TO_BEHAVIOR 1 \"X\" "
         "END_PLAN",
         Words{}
             .kw(kDeclareLocals)
             .v({1, 0xEDCB0000})
             .kw(kDeclareBehaviour)
             .v({2, 1, 0xEDCB0000})
             .kw(kChangeTo)
             .v({1, 0xEDCB0000})
             .end()
             .w},
        // Lower-case keyword: dropped, counters not reset, the name is a plain run.
        {"declare_behavior 2 id_BEH_Foo \"Go\" END_PLAN", Words{}.v({2, 1}).str("Go").end().w},
        // Special names, pronouns, symbols in any case, numbers of every form.
        {"_BROADCAST_ _7_ _50_ id_PRN_Self id_msg_BYE 0x1F -2. 12AB END_PLAN",
         Words{}.v({0xFFFF, 7, 50, 0xFEDC0000, 2, 31, 0xC0000000, 12}).end().w},
        // Bytes from 0x80 are sign-extended; braces and unknown words emit nothing.
        {"{ \"\xE9t\xE9\" } what END_PLAN", Words{}.str("\xE9t\xE9").end().w},
        // A count of 65536 is 0 in the prescan's 16 bits: no name is read.
        {"DECLARE_LOCAL_REALS 65536 \"a\" END_PLAN", Words{}.kw(kDeclareLocals).v({65536}).str("a").end().w},
        // The interactor-name parameter matches in any case.
        {"SET_INTERACTOR_PARAM 2 id_set_interactorname \"I\" DO_ACTION 2 id_ACT_Jump \"I\" END_PLAN",
         Words{}.kw(kSetParam).v({2, 1, 0xDCBA0000}).kw(kDoAction).v({2, 4, 0xDCBA0000}).end().w},
        // Only the first END_PLAN ends the PBN bytes; the words go on.
        {"END_PLAN 1 2 3", Words{}.end().v({1, 2, 3}).w},
    };
    for (const auto& c : cases) {
        const auto result = Compile(c.source, GetParam());
        EXPECT_EQ(result.words, c.words) << c.source;
        EXPECT_TRUE(result.ok) << c.source;
    }
}

// The values are spelled as uint8_t to match the fixture's parameter type. A dialect added here
// must give the same words as the other two for each source above.
INSTANTIATE_TEST_SUITE_P(Dialects, BothDialects, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         plantest::DialectName);

// Twelve bytes are the 4-byte count, holding 2, and the two dwords of END_PLAN. This is the least
// a complete plan can take.
TEST(Compile1996, EndPlanOnlyGivesTwelvePbnBytes) {
    const auto result = Compile("END_PLAN\n", 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.words, (std::vector<uint32_t>{0xABCDEFFF, 0xFFFF0000}));
    EXPECT_EQ(result.pbn, (std::vector<uint8_t>{2, 0, 0, 0, 0xFF, 0xEF, 0xCD, 0xAB, 0, 0, 0xFF, 0xFF}));
    EXPECT_TRUE(result.diagnostics.empty());
}

// The header says 5, the two dwords of END_PLAN plus 1, 2 and 3, but the bytes stop after
// END_PLAN: 4 + 2 x 4 = 12. Dialect 1 warns about the mismatch and still succeeds.
TEST(Compile1996, WordsAfterEndPlanCountInThePbnHeaderOnly) {
    const auto result = Compile("END_PLAN 1 2 3", 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.words.size(), 5u);
    ASSERT_EQ(result.pbn.size(), 12u);
    EXPECT_EQ(result.pbn[0], 5);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    // This warning carries -1 as its byte but still has a line, which the formatted text begins
    // with.
    EXPECT_EQ(result.diagnostics[0].byte, -1);
    EXPECT_EQ(result.diagnostics[0].line, 1);
    EXPECT_EQ(
        Formatted(result)[0],
        "plan:1: warning: 3 dwords after END_PLAN are counted in the PBN header but not written: the game's "
        "loader would read past the end of the file [ortex1996-after-end]");
    // Without the fault model there is no warning.
    EXPECT_TRUE(Compile("END_PLAN 1 2 3", 0).diagnostics.empty());
}

// The numbers tried above 3 behave like dialect 0: 4 and 255 give its words, and 200 accepts the
// 44-byte token that dialect 1 refuses as a crash.
TEST(Compile1996, DialectDispatch) {
    const std::string source = plantest::PlanText("chaser.txt");
    const auto plain = Compile(source, 0, false, KeeperOnly);
    for (uint8_t dialect : {4, 255}) {
        const auto result = Compile(source, dialect, false, KeeperOnly);
        EXPECT_EQ(result.words, plain.words);
        EXPECT_TRUE(result.ok);
    }
    // Without the fault model a 44-byte token is just a token.
    EXPECT_TRUE(Compile(std::string(44, '1') + " END_PLAN", 200).ok);
    // Dialects 2 and 3 go to the 1999 compiler, which reads flat source too.
    for (uint8_t dialect : {2, 3}) {
        const auto result = Compile("END_PLAN", dialect);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.words, (std::vector<uint32_t>{0xABCDEFFFu, 0xFFFF0000u}));
    }
}

// Every error of the 1996 path from a source made for it, formatted.
TEST(Compile1996, ErrorsFormatted) {
    // The too-large error is reported at the image's load end and not at a place in the source, so
    // the expected number is read from the symbols and follows any change to them.
    const std::string load_end = std::to_string(plantest::Symbols(true).image->symbol_load_end);
    std::string many_words;
    // One dword more than the 30000 that fit. At two bytes each, 30001 of them end at byte 60002,
    // the position in the expected text.
    for (int i = 0; i < 30001; ++i) many_words += "1 ";
    std::string many_behaviours;
    for (int i = 0; i < 61; ++i)
        many_behaviours += "DECLARE_BEHAVIOR 2 id_BEH_Foo \"b" + std::to_string(i) + "\"\n";
    // This is one name more than the 4381 that BehaviourWalkAndTargetHazards declares without
    // setting off this error.
    std::string many_locals = "DECLARE_LOCAL_REALS 4382";
    for (int i = 0; i < 4382; ++i) many_locals += " \"x\"";

    struct Case {
        uint8_t dialect;
        std::string source;
        std::string expected;  // the last diagnostic, formatted
    };
    // The byte is where reading stands after the offending token: in DO_ACTION 1 "abc the string
    // starts at 12 and reading ends at 16. A space behind the token is counted too, as the 39 in
    // StaleStringTakesBytesOfAnEarlierToken shows. Messages are compared whole, so the line ends
    // inside some of them matter, and so does the cut of a bad id to 20 characters,
    // id_ACT_Unknown_Actio.
    const Case cases[] = {
        {1, std::string(79999, ' '),
         "plan:1: error [read/throw] (byte " + load_end +
             "): This plan file is too large.  Why not break it up into separate plans?\n"},
        {0, "DO_ACTION 1 id_ACT_Unknown_Action",
         "plan:1: error [compile/throw] (byte 33): Bad plan id value: id_ACT_Unknown_Actio"},
        {0, "DECLARE_LOCAL_REALS id_MSG_Hello",
         "plan:1: error [compile/throw] (byte 32): expected arg enumeration of localvars."},
        {0, "END_PLAN\nDO_ACTION 1 12y", "plan:2: error [compile/throw] (byte 24): Bad number in plan: 12y"},
        {0, "DO_ACTION 1 \"abc", "plan:1: error [compile/throw] (byte 16): Inability to read string: \"abc"},
        {1, "SET_INTERACTOR_PARAM 2 id_SET_Radius \"Nope\"",
         "plan:1: error [compile/throw] (byte 43): Could not find interactor named: Nope"},
        {0, "CHANGE_TO_BEHAVIOR 1 \"Nowhere\"",
         "plan:1: error [compile/throw] (byte 30): Could not find behavior named: Nowhere"},
        {1, "CHANGE_TO_BEHAVIOR 1 \"Nowhere\"",
         "plan:1: error [compile/throw] (byte 30): Could not find behavior named: Nowhere"},
        {0, "CHANGE_OF_PLAN 2 \"Other\" \"Guard\"",
         "plan:1: error [compile/throw] (byte 32): Plan file could not be opened.\n"},
        {0, "DECLARE_LOCAL_REALS \"x\"",
         "plan:1: error [compile/throw] (byte 23): Expected an argument enumerator.  First two args are id "
         "and "
         "string name.\n"},
        {0, "DECLARE_LOCAL_REALS 1 Speed",
         "plan:1: error [compile/throw] (byte 27): Expected a string name in LocalVar Declaration.\n"},
        {0, "DECLARE_BEHAVIOR abc",
         "plan:1: error [compile/throw] (byte 20): Expected an argument enumerator.\n"},
        {0, "DECLARE_BEHAVIOR 2 id_BEH_Foo Name",
         "plan:1: error [compile/throw] (byte 34): Expected a string name in Behavior Declaration.\n"},
        {0, "SET_INTERACTOR_PARAM 1 id_set_interactorname Name",
         "plan:1: error [compile/throw] (byte 49): Expected a string name in Behavior Declaration.\n"},
        {0, "DECLARE_BEHAVIOR 2 7",
         "plan:1: error [compile/throw] (byte 20): Expected an id_BEH_ type id.\n"},
        {0, "SET_MESSAGE_INTERACTOR 2 Hello",
         "plan:1: error [compile/throw] (byte 30): Expected an id_MSG_ type id.\n"},
        {1, "DO_ACTION 1 " + std::string(44, '1'),
         "plan:1: error [compile/crash] (byte 56): a token of 44 or more bytes overwrites the prescan's "
         "return "
         "address; the original compiler would crash"},
        {1, "DO_ACTION 1 \"" + std::string(38, 'a') + "\"",
         "plan:1: error [compile/crash] (byte 52): string token of 40 bytes (40 or more, quotes included) "
         "overflows a 40-byte buffer; the original compiler would crash"},
        {1, many_words,
         "plan:1: error [compile/corrupt] (byte 60002): the plan emits more than 30000 dwords; the original "
         "writes past its 120000-byte output buffer"},
        {1, many_behaviours + "SET_MESSAGE_INTERACTOR 2 id_MSG_Hello",
         "plan:62: error [compile/corrupt] (byte " + std::to_string(many_behaviours.size() + 37) +
             "): the original compiler would write past the end of its object (heap corruption): "
             "message-interactor table (61 rows: at most 60 behaviours)"},
        {1, many_locals,
         "plan:1: error [compile/corrupt] (byte " + std::to_string(many_locals.size()) +
             "): the original compiler would write past the end of its object (heap corruption): local-real "
             "name table"},
        {1, "DO_ACTION 1 0x",
         "plan:1: error [compile/undefined] (byte 14): '0x': sscanf(\"%x\") reaches the end of the token and "
         "the "
         "original emits uninitialised stack bytes"},
        {1, "DECLARE_LOCAL_REALS 0x",
         "plan:1: error [compile/undefined] (byte 22): local-real count '0x': the original reads an "
         "uninitialised value"},
        {0, "",
         "plan: error [write/no-end]: no END_PLAN (0xFFFF0000) in output; the original WritePbn would "
         "overrun its buffer"},
    };
    for (const auto& c : cases) {
        // No plan source is passed, and the CHANGE_OF_PLAN case depends on that to fail at opening
        // Other.
        const auto result = Compile(c.source, c.dialect);
        EXPECT_FALSE(result.ok) << c.expected;
        ASSERT_FALSE(result.diagnostics.empty()) << c.expected;
        // The error comes last; warnings met before it may stand in front.
        EXPECT_EQ(Formatted(result).back(), c.expected);
        // An error while reading or compiling leaves neither words nor bytes. The no-end error
        // belongs to the write phase, which comes after the words are made, so it is not held to
        // this.
        if (c.expected.find("no-end") == std::string::npos) {
            EXPECT_TRUE(result.words.empty());
            EXPECT_TRUE(result.pbn.empty());
        }
    }
}

// The symbols are moved away on purpose. compile has to notice this before using them and answer
// with an ordinary error, code no-symbols.
TEST(Compile1996, MovedFromSymbolsAreRefused) {
    ortex::cc::OriginalSymbols moved;
    const ortex::cc::OriginalSymbols taker(std::move(moved));
    const auto result = ortex::cc::compile("END_PLAN", moved, ortex::cc::CompileOptions{});
    EXPECT_FALSE(result.ok);
    ASSERT_NE(result.first_error(), nullptr);
    EXPECT_EQ(result.first_error()->code, "no-symbols");
}

// The outcome of a comment with no line end depends on what the source buffer holds behind it.
// WarningsFormatted has the same kind of source with the fixture's symbols and gets only a
// read-past-end warning. Here the buffer is all zeros, so the search for a line end finds none and
// the compile must report a hang instead of looping.
TEST(Compile1996, HangWhereTheOriginalRanAway) {
    ortex::cc::OriginalSymbols fresh;  // a zeroed source buffer and no output words
    ortex::cc::CompileOptions options;
    options.dialect = 1;
    const auto result = ortex::cc::compile("END_PLAN // c", fresh, options);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const auto& d = result.diagnostics[0];
    EXPECT_EQ(d.code, "hang");
    EXPECT_EQ(d.phase, "compile");
    EXPECT_EQ(d.message,
              "the original compiler would scan past the end of its source buffer looking for a line end (a "
              "comment or bare CR at the end of the file)");
    // Without the fault model the same text compiles.
    options.dialect = 0;
    EXPECT_TRUE(ortex::cc::compile("END_PLAN // c", fresh, options).ok);
}

// Two faults that arise in the plan named by CHANGE_OF_PLAN, while the error is placed in the plan
// being compiled.
TEST(Compile1996, BehaviourWalkAndTargetHazards) {
    std::string walker;
    for (int i = 0; i < 60; ++i) walker += "DECLARE_BEHAVIOR 2 _1_ \"b\"\n";
    // The 60 behaviours fill their table and the 4381 local reals fill the one behind it. A lookup
    // of "nothere", which matches none of them, then meets nothing to stop it before the end of
    // the object.
    walker += "DECLARE_LOCAL_REALS 4381";
    for (int i = 0; i < 4381; ++i) walker += " \"x\"";
    const auto walk = Compile("CHANGE_OF_PLAN 2 \"Other\" \"nothere\"", 1, false,
                              [&](const std::string&) { return std::optional<std::string>(walker); });
    EXPECT_EQ(Formatted(walk).back(),
              "plan:1: error [compile/corrupt] (byte 34): behaviour lookup runs past the original's object");

    const auto target = Compile("CHANGE_OF_PLAN 2 \"Other\" \"Guard\"", 1, false, [](const std::string&) {
        return std::optional<std::string>("DO_ACTION 1 " + std::string(44, '1'));
    });
    EXPECT_EQ(
        Formatted(target).back(),
        "plan:1: error [compile/crash] (byte 32): in plan Other: a token of 44 or more bytes overwrites the "
        "prescan's return address; the original compiler would crash");
}

TEST(Compile1996, WarningsFormatted) {
    std::string many_behaviours;
    // Two behaviours more than the table holds, to show that the overflow is reported once and not
    // again for the 62nd.
    for (int i = 0; i < 62; ++i)
        many_behaviours += "DECLARE_BEHAVIOR 2 id_BEH_Foo \"b" + std::to_string(i) + "\"\n";
    // Names count from b0, so b60 is the 61st. Its quoted token is five bytes long and the line
    // end read after it makes six.
    const std::string overflow_at = std::to_string(many_behaviours.find("\"b60\"") + 6);

    struct Case {
        std::string source;
        std::vector<std::string> expected;
        // False for the sources with an unclosed string: dialect 0 refuses them outright, so its
        // diagnostics are not empty.
        bool plain_compiles = true;
    };
    // The lengths sit right at the limits. A 1 and 39 letters make a token of 40 bytes, the
    // shortest that gets the long-token warning, and the local-real name has 26 letters and 6
    // digits, 32 characters where 31 fit.
    const Case cases[] = {
        {"1" + std::string(39, 'a') + " END_PLAN",
         {"plan:1: warning: token of 40 bytes overwrites the original's exception chain: an error later in "
          "this "
          "file would crash the game [ortex1996-long-token]"}},
        {"DO_ACTION 3 id_ACT_Jump \"abcdef\" 1 \"ab END_PLAN",
         {"plan:1: warning: string \"ab has no closing quote; the original finished it with stale bytes of "
          "an "
          "earlier token [ortex1996-stale-string]"},
         false},
        {"\"ab END_PLAN \"",
         {"plan:1: warning: string \"ab has no closing quote; the original finished it with stale bytes of "
          "an "
          "earlier token [ortex1996-stale-string]",
          "plan:1: warning: string \"ab has no closing quote; the original's search ran into stack bytes "
          "left by "
          "code that ran before this compile (modelled as zero, as in a fresh process): a quote byte among "
          "them "
          "would change the result [ortex1996-stale-unknown]",
          "plan:1: warning: 1 dwords after END_PLAN are counted in the PBN header but not written: the "
          "game's "
          "loader would read past the end of the file [ortex1996-after-end]"},
         false},
        {"DECLARE_LOCAL_REALS 1 \"abcdefghijklmnopqrstuvwxyz012345\" END_PLAN",
         {"plan:1: warning: local-real name \"abcdefghijklmnopqrstuvwxyz012345\" is longer than 31 "
          "characters: "
          "the original spills it into the next table slot [ortex1996-name-overflow]"}},
        {many_behaviours + "END_PLAN",
         {"plan:62: warning: more than 60 behaviours: the original stores the 61st name over its local-real "
          "table [ortex1996-table-overflow]"}},
        {"END_PLAN // end",
         {"plan:1: warning: the last line has no line end (a comment or bare CR on it): the original reads "
          "past "
          "the end of the source into its buffer's stale contents (output unaffected; error positions near "
          "the "
          "end come from those bytes) [ortex1996-read-past-end]"}},
    };
    for (const auto& c : cases) {
        const auto result = Compile(c.source, 1);
        EXPECT_TRUE(result.ok) << c.source.substr(0, 60);
        EXPECT_EQ(Formatted(result), c.expected) << c.source.substr(0, 60);
        // None of them exists without the fault model.
        if (c.plain_compiles) {
            EXPECT_TRUE(Compile(c.source, 0).diagnostics.empty()) << c.source.substr(0, 60);
        }
    }
    const auto overflow = Compile(many_behaviours + "END_PLAN", 1);
    ASSERT_EQ(overflow.diagnostics.size(), 1u);
    EXPECT_EQ(std::to_string(overflow.diagnostics[0].position), overflow_at);
}

// Tokens of 40 to 43 bytes reach the word behind the 40-byte buffer without going past it. The
// compiler is built directly here because that word, chain_word, is one of its members.
TEST(Compile1996, LongTokensLeaveTheirTailInTheChainWord) {
    const std::string source = std::string(43, '1') + " " + std::string(40, '1') + " END_PLAN";
    ortex::cc::CompileOptions options;
    options.dialect = 1;
    ortex::cc::Compiler1996 compiler(plantest::Symbols(true), options, source);
    const auto result = compiler.run();
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.diagnostics.size(), 2u);
    EXPECT_EQ(result.diagnostics[0].check, "ortex1996-long-token");
    EXPECT_EQ(result.diagnostics[0].position, 0);
    // The second token starts after the 43 bytes of the first and one space, hence 44.
    EXPECT_EQ(result.diagnostics[1].position, 44);
    // Bytes 40 to 42 of the 43-byte token, then the 40-byte token's terminator over byte 40.
    EXPECT_EQ(static_cast<uint32_t>(compiler.chain_word), 0x00313100u);
}

// The tokens share one buffer. "abcdef" fills bytes 0 to 7 with its quotes, 1 then overwrites
// bytes 0 and 1, and "ab writes a quote, a, b and a zero over bytes 0 to 3. The search for a
// closing quote runs on over d, e and f to the old quote in byte 7, which becomes the terminator.
// So the run is a, b, 0, d, e, f, 0. Dialect 0 looks at the token alone and reports the missing
// quote.
TEST(Compile1996, StaleStringTakesBytesOfAnEarlierToken) {
    const char* source = "DO_ACTION 3 id_ACT_Jump \"abcdef\" 1 \"ab END_PLAN";
    const auto faithful = Compile(source, 1);
    EXPECT_EQ(faithful.words, Words{}
                                  .kw(kDoAction)
                                  .v({3, 4})
                                  .str("abcdef")
                                  .v({1})
                                  .v({0xABCDEFFE, 'a', 'b', 0, 'd', 'e', 'f', 0})
                                  .end()
                                  .w);
    EXPECT_EQ(Formatted(Compile(source, 0)).back(),
              "plan:1: error [compile/throw] (byte 39): Inability to read string: \"ab");
}

// With warnings_fail set a warning clears ok but throws nothing away: the three words and twelve
// bytes are still returned. A caller must therefore test ok and not whether there is output.
// Dialect 0 gives no warning for this source, so the option changes nothing there.
TEST(Compile1996, WarningsFail) {
    ortex::cc::CompileOptions options;
    options.dialect = 1;
    options.warnings_fail = true;
    const auto result = ortex::cc::compile("END_PLAN 7", plantest::Symbols(true), options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.words.size(), 3u);
    EXPECT_EQ(result.pbn.size(), 12u);
    options.dialect = 0;
    EXPECT_TRUE(ortex::cc::compile("END_PLAN 7", plantest::Symbols(false), options).ok);
}

// The faithful dialect's limits, and their absence without the fault model.
TEST(Compile1996, Limits) {
    const std::string end = "END_PLAN";
    // 79998 bytes is the longest source that dialect 1 loads. Padding with spaces reaches the
    // limit without adding words.
    EXPECT_TRUE(Compile(end + std::string(79998 - end.size(), ' '), 1).ok);
    EXPECT_FALSE(Compile(end + std::string(79999 - end.size(), ' '), 1).ok);
    EXPECT_TRUE(Compile(end + std::string(1000000, ' '), 0).ok);

    // The length includes both quotes. 39 bytes still fit, 40 to 43 overflow the string buffer,
    // and from 44 on the prescan's own limit is hit first, which the start of the message tells
    // apart.
    for (size_t length = 39; length <= 45; ++length) {
        const std::string inner(length - 2, 'q');
        const std::string source = "DO_ACTION 1 \"" + inner + "\" END_PLAN";
        const auto faithful = Compile(source, 1);
        EXPECT_EQ(faithful.ok, length == 39) << length;
        if (length >= 40) {
            EXPECT_EQ(faithful.diagnostics.back().code, "crash") << length;
            const bool in_prescan = length >= 44;
            EXPECT_EQ(faithful.diagnostics.back().message.starts_with("a token of 44"), in_prescan) << length;
        }
        const auto plain = Compile(source, 0);
        EXPECT_TRUE(plain.ok) << length;
        EXPECT_EQ(plain.words, Words{}.kw(kDoAction).v({1}).str(inner).end().w) << length;
    }

    std::string words;
    // 29998 numbers and the two dwords of END_PLAN make exactly 30000, the most dialect 1 allows.
    // One more number tips it over.
    for (int i = 0; i < 29998; ++i) words += "1 ";
    const auto at_limit = Compile(words + "END_PLAN", 1);
    EXPECT_TRUE(at_limit.ok);
    EXPECT_EQ(at_limit.words.size(), 30000u);
    EXPECT_FALSE(Compile("1 " + words + "END_PLAN", 1).ok);
    EXPECT_TRUE(Compile("1 " + words + "END_PLAN", 0).ok);
}

// Behaviour 60, counted from 0, has no row in its own table under dialect 1 and is stored over row
// 0 of the local reals. "Sixty" is then found as a local real and written as 0xEDCB0000.
TEST(Compile1996, SixtyFirstBehaviourLandsInTheLocalRealTable) {
    std::string source;
    for (int i = 0; i < 60; ++i) source += "DECLARE_BEHAVIOR 2 id_BEH_Foo \"b" + std::to_string(i) + "\"\n";
    source += "DECLARE_BEHAVIOR 2 id_BEH_Foo \"Sixty\"\nDO_ACTION 2 id_ACT_Jump \"Sixty\" END_PLAN";
    const auto faithful = Compile(source, 1);
    ASSERT_TRUE(faithful.ok);
    // The last two words are END_PLAN, so the third from the end is the last word of the
    // DO_ACTION.
    EXPECT_EQ(faithful.words[faithful.words.size() - 3], 0xEDCB0000u);
    const auto plain = Compile(source, 0);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.words[plain.words.size() - 3], 0);  // the terminator of the character run
}

// With its quotes the first name is 40 bytes long. Dialect 1 stores it at row 0 and reads no
// further names, so b and c are not found; dialect 0 puts them in rows 1 and 2.
TEST(Compile1996, LongLocalNameEndsTheDeclarationInTheFaithfulPrescan) {
    const std::string name38(38, 'n');
    const std::string source = "DECLARE_LOCAL_REALS 3 \"" + name38 + "\" \"b\" \"c\"";
    for (const uint8_t dialect : {0, 1}) {
        ortex::cc::CompileOptions options;
        options.dialect = dialect;
        ortex::cc::Compiler1996 compiler(plantest::Symbols(dialect == 1), options, source);
        // The prescan is run by itself because a full dialect 1 compile stops at a 40-byte string
        // and would leave nothing to look at. The source must be in the image before the state is
        // set up over it, and the state must be set up before the scan.
        ortex::cc::load_plan_source(compiler.image, source);
        ortex::cc::Compiler1996::Prescan state;
        ortex::cc::Compiler1996::init_prescan(state, compiler.image, compiler.names, &compiler.prescan_notes);
        ortex::cc::Compiler1996::prescan(state);
        using Table = ortex::cc::NameTables::Table;
        // The second argument of find limits the rows searched, and -1 means that the name was not
        // found. The whole 38-character name is found although it is longer than a 31-character
        // row.
        EXPECT_EQ(compiler.names.find(Table::kLocalReal, 60, name38), 0);
        EXPECT_EQ(compiler.names.find(Table::kLocalReal, 60, "b"), dialect == 1 ? -1 : 1);
        EXPECT_EQ(compiler.names.find(Table::kLocalReal, 60, "c"), dialect == 1 ? -1 : 2);
    }
}

// Under dialect 1 a store to a row outside the object throws a Hazard before anything is written.
// The message names the table, so each of the three is checked.
TEST(Compile1996, TablesRefuseWritesPastTheObject) {
    ortex::cc::CompileOptions options;
    options.dialect = 1;
    ortex::cc::Compiler1996 compiler(plantest::Symbols(true), options, "");
    using Table = ortex::cc::NameTables::Table;
    for (const auto& [table, name] :
         std::map<Table, std::string>{{Table::kBehaviour, "behaviour name table"},
                                      {Table::kInteractor, "interactor name table"},
                                      {Table::kLocalReal, "local-real name table"}}) {
        try {
            compiler.names.store(table, 100000, "x");
            // Reached only if store came back without throwing.
            ADD_FAILURE() << name;
        } catch (const ortex::cc::Hazard& hazard) {
            EXPECT_EQ(hazard.kind, "corrupt");
            EXPECT_EQ(
                hazard.message,
                "the original compiler would write past the end of its object (heap corruption): " + name);
        }
    }
    // The plain tables grow instead and ignore negative rows.
    options.dialect = 0;
    ortex::cc::Compiler1996 plain(plantest::Symbols(false), options, "");
    plain.names.store(Table::kBehaviour, 100000, "x");
    plain.names.store(Table::kBehaviour, -1, "y");
    EXPECT_EQ(plain.names.find(Table::kBehaviour, 200000, "x"), 100000);
    EXPECT_EQ(plain.names.find(Table::kBehaviour, 200000, "y"), -1);
    // A row nobody has written holds an empty name, so a search for "" matches at row 0.
    EXPECT_EQ(plain.names.find(Table::kLocalReal, 60, ""), 0);
}

// strip_quotes changes both its arguments: it cuts the last character off the string passed in and
// puts a zero at that place in the sink.
TEST(Compile1996, StripQuotes) {
    std::array<uint8_t, 8> bytes;
    // The filling is not zero, so that the terminator written at byte 4, where the closing quote
    // of "abc" stood, can be seen.
    bytes.fill('z');
    ortex::cc::TokenSink sink;
    sink.data = bytes.data();
    sink.capacity = 8;
    std::string closed = "\"abc\"";
    EXPECT_EQ(ortex::cc::strip_quotes(sink, closed), "abc");
    EXPECT_EQ(closed, "\"abc");
    EXPECT_EQ(bytes[4], 0);
    // The last character is dropped without a check that it is a quote, so an unclosed "abc loses
    // its c. Callers have to make sure of the closing quote first.
    std::string open = "\"abc";
    EXPECT_EQ(ortex::cc::strip_quotes(sink, open), "ab");
    // An empty string has neither quote to remove and must not be indexed.
    std::string empty;
    EXPECT_EQ(ortex::cc::strip_quotes(sink, empty), "");
}

// Counts how often the callable is asked and for which spelling. The names are kept as keys just
// as they arrive, so a second request under another case would show as its own entry.
TEST(Compile1996, PlanSourceCallable) {
    std::map<std::string, int> asked;
    const auto count = [&](const std::string& name) -> std::optional<std::string> {
        ++asked[name];
        // Two behaviours, so that y resolves to index 1 and x to 0. The order of use in the source
        // below is the reverse, which shows that the index comes from the declaration.
        if (name == "B") return "DECLARE_BEHAVIOR 2 _1_ \"x\" DECLARE_BEHAVIOR 2 _1_ \"y\"";
        return std::nullopt;
    };
    // B and b share one cache entry; the callable sees the name as written.
    const auto shared =
        Compile("CHANGE_OF_PLAN 2 \"B\" \"y\" CHANGE_OF_PLAN 2 \"b\" \"x\" END_PLAN", 0, false, count);
    EXPECT_TRUE(shared.ok);
    EXPECT_EQ(asked, (std::map<std::string, int>{{"B", 1}}));
    // Sharing the cache entry does not change the output: each name is written in the case its own
    // statement used.
    EXPECT_EQ(
        shared.words,
        Words{}.kw(kChangeOfPlan).v({2}).str("B").v({1}).kw(kChangeOfPlan).v({2}).str("b").v({0}).end().w);

    asked.clear();
    const auto missing = Compile("CHANGE_OF_PLAN 2 \"Nope\" \"y\" END_PLAN", 0, false, count);
    EXPECT_EQ(missing.first_error()->message, "Plan file could not be opened.\n");
    // A plan that is not there is asked for once, with no second try under another spelling.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"Nope", 1}}));

    // A name that could leave the plans folder never reaches the callable.
    asked.clear();
    for (const char* name : {"../B", "sub/B", "sub\\B", "C:B", ".."}) {
        const auto result =
            Compile(std::string("CHANGE_OF_PLAN 2 \"") + name + "\" \"y\" END_PLAN", 0, false, count);
        // Asserted before the message is read, as first_error gives a null pointer when there is
        // no error.
        ASSERT_NE(result.first_error(), nullptr) << name;
        EXPECT_EQ(result.first_error()->message, "Plan file could not be opened.\n") << name;
    }
    EXPECT_TRUE(asked.empty());

    // An exception of the callable leaves the compile.
    EXPECT_THROW(
        Compile("CHANGE_OF_PLAN 2 \"B\" \"y\" END_PLAN", 0, false,
                [](const std::string&) -> std::optional<std::string> { throw std::runtime_error("io"); }),
        std::runtime_error);
}

TEST(Compile1996, SymbolsPassedInAreNotChanged) {
    const auto& symbols = plantest::Symbols(true);
    // The image is copied before the compile and compared byte by byte afterwards. The symbols are
    // held by reference and can serve other compiles, which a stray write would alter.
    const std::vector<uint8_t> before(symbols.image->bytes.begin(), symbols.image->bytes.end());
    // Local reals that overflow over the keyword, special-name and symbol rows of the compile's copy.
    std::string source = "DECLARE_LOCAL_REALS 600";
    for (int i = 0; i < 600; ++i) source += " \"x\"";
    // The result is ignored on purpose; whether this source compiles does not matter here.
    Compile(source + " END_PLAN", 1);
    EXPECT_EQ(std::vector<uint8_t>(symbols.image->bytes.begin(), symbols.image->bytes.end()), before);
}

// A compile reads the symbols' rows where they are: a plan fix compiled
// beside a sound list of megabytes of names copied them all for each compile.
// Nor does it copy the text of the last symbol file read.
TEST(Compile1996, ACompileSharesTheSymbolsImageItOnlyReads) {
    ortex::cc::SymbolFiles files;
    files.enum_ids = std::string(plantest::kEnumHeader);
    std::string sounds = "2 sounds\r\n";
    // Twenty thousand names make both the rows and the file's text large, so a copy of either
    // would be costly.
    for (int i = 0; i < 20000; ++i) sounds += "Sound" + std::to_string(i) + " 100 0 0\r\n";
    files.snd_files = sounds;
    const ortex::cc::OriginalSymbols symbols = ortex::cc::parse_symbols_1996(files, false);
    ortex::cc::CompileOptions options;
    const std::string source = "DECLARE_BEHAVIOR 2 id_BEH_Foo \"a\" END_PLAN";
    ortex::cc::Compiler1996 compiler(symbols, options, source);
    // Equal addresses, not just equal contents, show that the rows are shared and not copied.
    EXPECT_EQ(std::as_const(compiler.image).bytes.data(), std::as_const(*symbols.image).bytes.data());
    // The compiler's source buffer must be smaller than the sound list, so it cannot hold the text
    // of that file.
    EXPECT_LT(compiler.image.source.size(), sounds.size());
    const ortex::cc::CompileResult result = compiler.run();
    EXPECT_TRUE(result.ok) << (result.first_error() ? result.first_error()->message : "");
    // Checked again after the run: compiling a plan that declares a behaviour must not make the
    // compiler take its own copy of the rows either.
    EXPECT_EQ(std::as_const(compiler.image).bytes.data(), std::as_const(*symbols.image).bytes.data());
}

// The plan fixes' symbols keep no record a row: a compile finds every name
// where the records would give it, names longer than a row, names whose
// bytes a later file's load clears (rows past the symbol area's end) and
// every row's source included; the warnings are the same.
TEST(Compile1996, SymbolsWithoutRecordsCompileAsWithThem) {
    ortex::cc::SymbolFiles files;
    std::string header = "enum Big\r\n{\r\n";
    // These ids push the row count above 3500, so that later rows lie beyond the symbol area,
    // where loading another file can clear them.
    for (int i = 0; i < 3500; ++i) header += "    id_BIG_N" + std::to_string(i) + ",\r\n";
    header += "    id_BIG_a_name_longer_than_any_row_can_hold_whole\r\n};\r\n";
    files.enum_ids = std::string(plantest::kEnumHeader) + header;
    files.anim_assm = std::string("anims\r\nAA_Glide 1\r\nAA_a_long_animation_name_of_more_than_a_row 2\r\n");
    files.snd_files = std::string("Hit 100 0 0\r\nCrowd 100 0 0\r\n");
    files.info_text = std::string("GOAL 1 Goal!\r\n");
    const ortex::cc::OriginalSymbols with = ortex::cc::parse_symbols_1996(files, false);
    // The third argument asks for symbols without records. Warnings and image bytes must come out
    // the same as with them.
    const ortex::cc::OriginalSymbols without = ortex::cc::parse_symbols_1996(files, false, true);
    ASSERT_GT(with.records.size(), 3500u);
    EXPECT_TRUE(without.records.empty());
    EXPECT_EQ(without.warnings, with.warnings);
    EXPECT_EQ(std::as_const(*without.image).bytes, std::as_const(*with.image).bytes);
    ortex::cc::CompileOptions options;
    ortex::cc::Compiler1996 a(with, options, "END_PLAN");
    ortex::cc::Compiler1996 b(without, options, "END_PLAN");
    // The maps are filled by hand, as no plan is compiled here; the two compilers exist only so
    // that their maps can be compared.
    a.fill_symbol_maps();
    b.fill_symbol_maps();
    EXPECT_EQ(b.symbol_rows, a.symbol_rows);
    // The map's keys are in lower case, and the long name is there in full although its row cannot
    // hold it.
    EXPECT_EQ(b.symbol_rows.count("id_big_a_name_longer_than_any_row_can_hold_whole"), 1u);
    size_t differ = 0;
    for (size_t i = 0; i < with.records.size(); ++i) {
        ASSERT_NE(without.row_source(i), nullptr) << i;
        EXPECT_EQ(without.row_source(i)->str(), with.records[i].source.str()) << i;
        // Counts the rows whose bytes in the image do not read back as the recorded name.
        differ += with.records[i].name != with.image->string_at(ortex::cc::symbol_rows_offset +
                                                                int64_t{ortex::cc::row_size} * int64_t(i));
    }
    // The case holds rows whose bytes alone would not give their names back.
    EXPECT_GT(differ, 2u);
}

// A compile counts its tokens against the load it runs under: a line of a
// million and a half "}" (a 3 MB plan fix of a few kilobytes deflated) took
// half a minute and gigabytes before the fix was refused; under the budget of
// a small file it ends at its allowance, refused by name.
TEST(Compile1996, ACompileEndsAtItsLoadsBudget) {
    std::string source;
    // A brace emits no word, so a limit on the output would not end this compile; only counting
    // the tokens does.
    for (int i = 0; i < 1500000; ++i) source += "} ";
    // The budget has to be in scope before the compile starts, because the compile counts against
    // the one it runs under. 12000 stands for the size of a small file.
    ScopedLoadBudget budget(12000);
    const ortex::cc::CompileResult result = Compile(source + "END_PLAN", 0);
    ASSERT_FALSE(result.ok);
    ASSERT_NE(result.first_error(), nullptr);
    EXPECT_EQ(result.first_error()->message, ortex::cc::msg1996::kOverBudget);
    EXPECT_NE(budget.End(), LoadEnd::kWithin);
    // The one step above the allowance is the step that exceeds it, which may itself be counted
    // before the compile stops.
    EXPECT_LE(budget.Steps(), budget.StepAllowance() + 1);
}

}  // namespace

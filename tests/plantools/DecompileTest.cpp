#include <gtest/gtest.h>

#include <cstring>

#include "plantools/Decompile.h"
#include "tests/plantools/DecompileFixture.h"

namespace {

using namespace ortex;
using namespace ortex::tools;
using plantest::Decompiled;
using plantest::Words;

constexpr uint32_t kDeclareLocals = 0x160001, kDeclareBehaviour = 0x70000, kSetMessage = 0x50000,
                   kChangeTo = 0x70002, kSetParam = 0x180001, kDoAction = 0x180000, kDecide = 0x170000,
                   kChangeOfPlan = 0x160000;

// memcpy takes the float's bit pattern without breaking the aliasing rules: 1.5f gives 0x3FC00000.
uint32_t Bits(float f) {
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

// Annotations are trailing comments: "#1" numbers a behaviour declaration and "=1" a nested
// statement's place among the choices of a DECIDE_BY_AMONG. Positions add "@n", the index of the
// node id word and not of its marker. In AnnotationsAndPositions the first declaration takes words
// 0 to 6, so the second has its marker at 7 and shows "@8".
DecompileOptions Annotated(bool positions) {
    DecompileOptions o;
    o.annotate = true;
    o.positions = positions;
    return o;
}

struct GoldenCase {
    const char* name;
    // A statement is a marker, a node id, a count word and then its operands, where a string or a
    // whole nested statement counts as one operand.
    std::vector<uint32_t> words;
    std::string text;
    uint8_t dialect = 0;
    DecompileOptions options = {};
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

// A refusal comes back as text starting with "ERROR: ", so the comparison fails and shows the
// reason.
TEST_P(Golden, WritesTheExactText) {
    const GoldenCase& c = GetParam();
    EXPECT_EQ(Decompiled(c.words, c.dialect, c.options), c.text);
}

// In the nesting case DO_ACTION has count 4: action 1, the value 2, a nested CHANGE_TO_BEHAVIOR
// and 7. An operand after a nested statement moves to its own line. CHANGE_TO_BEHAVIOR refers to
// the order of declaration and not to the id, so 0 means "Run", whose id is 2. With two behaviours
// called "Same", the name stands for the first, so a reference to the second stays the number 1.
// Generated names avoid the stream's strings regardless of case: "localreal0" and "LOCALREAL0X"
// push LocalReal0 on to "LocalReal0xx".
const GoldenCase kGolden[] = {
    {"Empty", {}, ""},
    {"BlankLineBeforeLaterBehavioursAndNesting",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 2})
         .str("Run")
         .kw(kDoAction)
         .v({4, 1, 2})
         .kw(kChangeTo)
         .v({1, 0})
         .v({7})
         .kw(kDeclareBehaviour)
         .v({2, 3})
         .str("Hide")
         .end()
         .w,
     "DECLARE_BEHAVIOR 2 id_BEH_Chase \"Run\"\n"
     "DO_ACTION 4 id_ACT_Stop 2\n"
     "    CHANGE_TO_BEHAVIOR 1 \"Run\"\n"
     "    7\n"
     "\n"
     "DECLARE_BEHAVIOR 2 id_BEH_Flee \"Hide\"\n"
     "END_PLAN\n"},
    {"WholeCountWordIsWritten", Words{}.kw(kDoAction).v({0x8002, 2, 4}).kw(kDoAction).v({0x10001, 1}).end().w,
     "DO_ACTION 32770 id_ACT_Turn 4\nDO_ACTION 65537 id_ACT_Stop\nEND_PLAN\n"},
    {"SpecialNamesAndPronouns",
     Words{}
         .kw(kDoAction)
         .v({4, 3, 0xFFFF, 0xFEDC0001, 0xFEDC0007})
         .kw(kChangeTo)
         .v({1, 0xABCDABCA})
         .kw(kDoAction)
         .v({2, 3, 0xFEDD0001})
         .end()
         .w,
     "DO_ACTION 4 id_ACT_Kick _BROADCAST_ id_PRN_Ball 0xfedc0007\n"
     "CHANGE_TO_BEHAVIOR 1 _PREVIOUS_BEH_\n"
     "DO_ACTION 2 id_ACT_Kick 0xfedd0001\n"
     "END_PLAN\n"},
    {"LocalRealsAndInteractorsNeverClashWithStrings",
     Words{}
         .kw(kDeclareLocals)
         .v({1, 0xEDCB0000})
         .kw(kDeclareBehaviour)
         .v({2, 0})
         .str("localreal0")
         .kw(kDeclareBehaviour)
         .v({2, 1})
         .str("LOCALREAL0X")
         .kw(kSetParam)
         .v({2, 1, 0xDCBA0000})
         .kw(kSetParam)
         .v({2, 2, 0xDCBA0000})
         .kw(kSetParam)
         .v({2, 1, 0xEDCB0001})
         .kw(kDoAction)
         .v({2, 4, 0xEDCB0000})
         .end()
         .w,
     "DECLARE_LOCAL_REALS 1 \"LocalReal0xx\"\n"
     "\n"
     "DECLARE_BEHAVIOR 2 id_BEH_Idle \"localreal0\"\n"
     "\n"
     "DECLARE_BEHAVIOR 2 id_BEH_Foo \"LOCALREAL0X\"\n"
     "SET_INTERACTOR_PARAM 2 id_SET_InteractorName \"Interactor0\"\n"
     "SET_INTERACTOR_PARAM 2 id_SET_Radius 0xdcba0000\n"
     "SET_INTERACTOR_PARAM 2 id_SET_InteractorName \"LocalReal1\"\n"
     "DO_ACTION 2 id_ACT_Jump 0xedcb0000\n"
     "END_PLAN\n"},
    {"BehaviourNamesOnlyWhenUnique",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 0})
         .str("Same")
         .kw(kDeclareBehaviour)
         .v({2, 1})
         .str("Same")
         .kw(kDeclareBehaviour)
         .v({2, 5})
         .str("Two Words")
         .kw(kChangeTo)
         .v({1, 0})
         .kw(kChangeTo)
         .v({1, 1})
         .kw(kChangeTo)
         .v({1, 2})
         .kw(kChangeTo)
         .v({1, 9})
         .end()
         .w,
     "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Same\"\n\nDECLARE_BEHAVIOR 2 id_BEH_Foo \"Same\"\n\n"
     "DECLARE_BEHAVIOR 2 5 \"Two_Words\"\n"
     "CHANGE_TO_BEHAVIOR 1 \"Same\"\nCHANGE_TO_BEHAVIOR 1 1\nCHANGE_TO_BEHAVIOR 1 \"Two_Words\"\n"
     "CHANGE_TO_BEHAVIOR 1 9\nEND_PLAN\n"},
    {"PlainValueBehaviourName", Words{}.kw(kDeclareBehaviour).v({2, 1, 1}).end().w,
     "DECLARE_BEHAVIOR 2 id_BEH_Foo 1\nEND_PLAN\n"},
    {"RealsAndLargeValues",
     Words{}.kw(kDoAction).v({5, 1, 0x3FC00000, 0x80000000, 0x00100000, 1048575}).end().w,
     "DO_ACTION 5 id_ACT_Stop 1.5 -0.0 0x00100000 1048575\nEND_PLAN\n"},
    {"AnnotationsAndPositions",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 0})
         .str("A")
         .kw(kDeclareBehaviour)
         .v({2, 1})
         .str("A")
         .kw(kChangeTo)
         .v({1, 1})
         .kw(kDecide)
         .v({2, 1})
         .kw(kDoAction)
         .v({0x8001, 1})
         .end()
         .w,
     "DECLARE_BEHAVIOR 2 id_BEH_Idle \"A\"  // #0; @1\n"
     "\n"
     "DECLARE_BEHAVIOR 2 id_BEH_Foo \"A\"  // #1; @8\n"
     "CHANGE_TO_BEHAVIOR 1 1  // behaviour \"A\"; @15\n"
     "DECIDE_BY_AMONG 2 id_DEC_Near  // @19\n"
     "    DO_ACTION 32769 id_ACT_Stop  // count has bit 15 set; @23; =0\n"
     "END_PLAN\n",
     0, Annotated(true)},
    {"AnnotationsWithoutPositions", Words{}.kw(kDecide).v({3, 1}).v({5}).kw(kDoAction).v({1, 2}).end().w,
     "DECIDE_BY_AMONG 3 id_DEC_Near 5\n    DO_ACTION 1 id_ACT_Turn  // =1\nEND_PLAN\n", 0, Annotated(false)},
    {"EndPlanClosesOpenStatements", Words{}.kw(kDoAction).v({3, 1}).end().kw(kDoAction).v({1, 2}).w,
     "DO_ACTION 3 id_ACT_Stop\nEND_PLAN\nDO_ACTION 1 id_ACT_Turn\n"},
    {"HeaderWithDefaultNameAndCrLf", Words{}.end().w,
     "// plan.txt -- ORTEX compiler source decompiled from plan.PBN by `ortex decompile`.\r\n"
     "// Layout and symbol spelling are reconstructions; the token stream recompiles\r\n"
     "// byte-identically (docs/tools.md).\r\n\r\nEND_PLAN\r\n",
     0,
     [] {
         // Without a plan_name the header says "plan". The line-end choice covers the header as
         // well as the statements.
         DecompileOptions o;
         o.header = true;
         o.crlf = true;
         return o;
     }()},
    {"HeaderKeepsTheGivenCase", Words{}.end().w,
     "// Chaser.txt -- ORTEX compiler source decompiled from Chaser.PBN by `ortex decompile`.\n"
     "// Layout and symbol spelling are reconstructions; the token stream recompiles\n"
     "// byte-identically (docs/tools.md).\n\nEND_PLAN\n",
     0,
     [] {
         // The name goes into the header as given, for both the .txt and the .PBN file.
         DecompileOptions o;
         o.header = true;
         o.plan_name = "Chaser";
         return o;
     }()},
    {"BracedNeedsTheLaterDialects", Words{}.kw(kDoAction).v({1, 1}).end().w,
     "DO_ACTION 1 id_ACT_Stop\nEND_PLAN\n", 0,
     [] {
         // In dialect 0 the braced option is ignored without an error and the text is flat.
         DecompileOptions o;
         o.braced = true;
         return o;
     }()},
    {"BracedFallsBackToFlatAtTheFirstUnwritableStatement",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 2})
         .str("Run")
         .kw(kDoAction)
         .v({2, 1, 5})
         .kw(kSetMessage)
         .v({2, 1})
         .kw(kChangeTo)
         .v({1, 0})
         .kw(kChangeTo)
         .v({2, 0, 1})
         .kw(kDoAction)
         .v({1, 1})
         .end()
         .w,
     "{DECLARE_BEHAVIOR id_BEH_Chase \"Run\"\n}\n"
     "{DO_ACTION id_ACT_Stop 5}\n"
     "{SET_MESSAGE_INTERACTOR id_MSG_Hello\n    {CHANGE_TO_BEHAVIOR \"Run\"}\n}\n"
     "CHANGE_TO_BEHAVIOR 2 \"Run\" 1\n"
     "DO_ACTION 1 id_ACT_Stop\n"
     "END_PLAN\n",
     3,
     [] {
         // The braced layout has no count, and the second CHANGE_TO_BEHAVIOR, with its two
         // operands, cannot be written in it. From there the rest is flat, even the last
         // DO_ACTION, which could have had braces by itself.
         DecompileOptions o;
         o.braced = true;
         return o;
     }()},
    {"BracedLinesEndWithTheChosenLineEnd", Words{}.kw(kSetMessage).v({2, 1}).kw(kDoAction).v({1, 1}).end().w,
     "{SET_MESSAGE_INTERACTOR id_MSG_Hello\r\n    {DO_ACTION id_ACT_Stop}\r\n}\r\nEND_PLAN\r\n", 3,
     [] {
         // The line ends inside a braced statement must change too, not just those between
         // statements.
         DecompileOptions o;
         o.braced = true;
         o.crlf = true;
         return o;
     }()},
    {"LongBehaviourNameUpToTheReferenceMakesItANumberInTheLaterDialects",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 0})
         .str("Run")
         .kw(kDeclareBehaviour)
         .v({2, 1})
         .str(std::string(32, 'a'))
         .kw(kChangeTo)
         .v({1, 0})
         .kw(kChangeTo)
         .v({1, 1})
         .end()
         .w,
     "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Run\"\n\nDECLARE_BEHAVIOR 2 id_BEH_Foo \"" + std::string(32, 'a') +
         "\"\nCHANGE_TO_BEHAVIOR 1 \"Run\"\nCHANGE_TO_BEHAVIOR 1 1\nEND_PLAN\n",
     3},
    {"BracedWithAnnotateIsFlat", Words{}.kw(kDoAction).v({1, 1}).end().w,
     "DO_ACTION 1 id_ACT_Stop\nEND_PLAN\n", 3,
     [] {
         // Annotations win over braces: asking for both gives the flat layout, even in a dialect
         // that has braces.
         DecompileOptions o;
         o.braced = true;
         o.annotate = true;
         return o;
     }()},
    {"NoBehaviourNamesWhenOneNameIsAValueInTheLaterDialects",
     Words{}
         .kw(kDeclareBehaviour)
         .v({2, 0})
         .str("Run")
         .kw(kDeclareBehaviour)
         .v({2, 1, 7})
         .kw(kChangeTo)
         .v({1, 0})
         .end()
         .w,
     "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Run\"\n\nDECLARE_BEHAVIOR 2 id_BEH_Foo 7\nCHANGE_TO_BEHAVIOR 1 0\n"
     "END_PLAN\n",
     3},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Decompile, Golden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::vector<uint32_t> words;
    // Positions in these messages count words from 0. For a truncated stream it is the index of
    // the first word that is not there; for a bad keyword it is the index of its marker.
    std::string error;
    uint8_t dialect = 0;
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, FailWithTheReason) {
    const ErrorCase& c = GetParam();
    bool ok = true;
    std::string error;
    // A refusal while reading or spelling must leave the caller's string as it was. A failed
    // verification differs: it empties the string, as VerifyFailures checks.
    std::string out = "untouched";
    ok = decompile(c.words, plantest::Table(c.dialect), {}, out, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out, "untouched");
}

// DO_ACTION with count 0 still needs its action word: the stream ends after words 0 to 2, so the
// error names dword 3. CHANGE_TO_NEW_BEHAVIOR is reported at dword 4 because the DO_ACTION before
// it fills words 0 to 3. The message number 77 is itself word 3, after marker, id and count.
const ErrorCase kErrors[] = {
    {"NodeIdIsTheLastWord", Words{}.kw(kDeclareBehaviour).w, "truncated token stream at dword 2"},
    {"StringWithoutItsZero", Words{}.v({0xABCDEFFE, 'a'}).w, "truncated token stream at dword 2"},
    {"ActionReadEvenWithoutOperands", Words{}.kw(kDoAction).v({0}).w, "truncated token stream at dword 3"},
    {"UnknownNodeId", Words{}.kw(0x123).v({0}).w, "unknown node id 0x00000123 at dword 0"},
    {"KeywordOfAnotherDialect", Words{}.kw(kDoAction).v({1, 1}).kw(0x70005).v({0}).w,
     "CHANGE_TO_NEW_BEHAVIOR at dword 4 is not a keyword of ortex"},
    {"KeywordOfTheEarlierDialects", Words{}.kw(0x170001).v({0}).w,
     "DECIDE_BY_WITH_AMONG at dword 0 is not a keyword of ortex1999", 3},
    {"StringTooLong", Words{}.kw(kDeclareBehaviour).v({2, 0}).str(std::string(38, 'a')).end().w,
     "string \"" + std::string(38, 'a') +
         "\" is not expressible in compiler source: longer than 37 characters"},
    {"StringWithUnderscore", Words{}.str("a_b").w,
     "string \"a_b\" is not expressible in compiler source: contains '_' or '\"'"},
    // A word whose low byte is 0 holds a NUL without ending the string.
    {"StringHoldingANul", Words{}.v({0xABCDEFFE, 0x100, 'a', 0}).w,
     "string \"\\x00a\" is not expressible in compiler source: contains a control character"},
    {"MessageWithoutNameInTheLaterDialects", Words{}.kw(kSetMessage).v({1, 77}).end().w,
     "message 77 at dword 3 has no id_MSG_ name in object -1's messages, and the 1999 prescan needs one "
     "(give the "
     "scene)",
     3},
};

INSTANTIATE_TEST_SUITE_P(Decompile, Errors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain of DECIDE_BY_AMONG statements, each holding the next; the innermost at depth `depth`.
std::vector<uint32_t> Chain(int depth) {
    Words w;
    // The count of 2 covers the function and the next statement, so each level adds four words and
    // the innermost marker lies at word 4 * depth.
    for (int i = 0; i < depth; ++i) w.kw(kDecide).v({2, 1});
    return w.kw(kDoAction).v({1, 1}).end().w;
}

TEST(Decompile, NestingLimitAndIndentCap) {
    const std::string text = Decompiled(Chain(40));
    // Indentation stops growing at 32 levels of four spaces. The innermost statement of this chain
    // is at depth 40 and would need 160 spaces, but gets 128; the next check makes sure that no
    // line has a run of 132.
    const std::string deepest = std::string(32 * 4, ' ') + "DO_ACTION 1 id_ACT_Stop\n";
    EXPECT_NE(text.find("\n" + deepest), std::string::npos);
    EXPECT_EQ(text.find(std::string(33 * 4, ' ')), std::string::npos);

    bool ok = false;
    // 1200 levels are accepted and one more is refused. The reported dword is that of the
    // innermost marker, 1201 * 4 = 4804.
    Decompiled(Chain(1200), 0, {}, &ok);
    EXPECT_TRUE(ok);
    std::string error;
    Decompiled(Chain(1201), 0, {}, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "statements nested more than 1200 deep at dword 4804");
}

TEST(Decompile, LengthWarningAtTheOriginalSourceLimit) {
    // Lines of 26 bytes ("DO_ACTION 2 id_ACT_Stop 5\n"), some of 27, and "END_PLAN\n".
    const auto plan = [](int longer) {
        // 3076 lines of 26 bytes are 79976, and END_PLAN with its line end makes 79985. Each "10"
        // in place of "5" adds one byte, so 13 longer lines reach 79998 exactly and 14 pass it by
        // one.
        Words w;
        for (int i = 0; i < 3076; ++i) w.kw(kDoAction).v({2, 1, i < longer ? 10u : 5u});
        return w.end().w;
    };
    // The stale text proves that a success without a warning clears error and does not just leave
    // it alone.
    std::string out, error = "stale";
    ASSERT_TRUE(decompile(plan(13), plantest::Table(0), {}, out, &error));
    EXPECT_EQ(out.size(), 79998u);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(decompile(plan(14), plantest::Table(0), {}, out, &error));
    EXPECT_EQ(out.size(), 79999u);
    EXPECT_EQ(
        error,
        "warning: 79999 bytes exceeds the original compiler's source limit (79998); drop --annotate/--crlf "
        "or split the plan");
    // The error pointer may be null, even when there is a warning to report.
    EXPECT_TRUE(decompile(plan(14), plantest::Table(0), {}, out, nullptr));
}

TEST(Decompile, InlineStringsOfAMarkerRunStayLinear) {
    // Every marker starts a string that runs to the end: 30,000 overlapping texts.
    const std::vector<uint32_t> words(30000, 0xABCDEFFE);
    InlineStrings strings;
    strings.collect(words);
    // The last marker has no word after it and starts no text, hence one fewer than the markers.
    // The text at index i has 29999 - i characters, so separate copies would take about 450
    // million bytes in all.
    ASSERT_EQ(strings.size(), 29999u);
    EXPECT_EQ(strings.text(29998), std::string(1, '\xFE'));
    EXPECT_EQ(strings.text(0).size(), 29999u);
    // The text that starts at index 29994 has exactly these five characters, so a lookup must
    // match whole texts and still find it in the run.
    EXPECT_TRUE(strings.contains(std::string(5, '\xFE')));
    std::string error;
    bool ok = true;
    Decompiled(words, 0, {}, &ok, &error);
    EXPECT_FALSE(ok);
    // The statement reader takes the first marker as a string, meets no zero word and stops at the
    // end of the stream.
    EXPECT_EQ(error, "truncated token stream at dword 30000");
}

TEST(Decompile, BehaviourNamesOfAPatternRunStayBounded) {
    // DECLARE_BEHAVIOR patterns with no zero word: every name runs to the end.
    std::vector<uint32_t> words;
    // Each pattern is five words: marker, id, count, one operand and a string marker. The next
    // pattern's words are then read as the characters of the name.
    for (int i = 0; i < 6000; ++i)
        words.insert(words.end(), {0xABCDEFFF, kDeclareBehaviour, 2, 1, 0xABCDEFFE});
    const auto names = collect_behaviour_names(words, 0);
    ASSERT_EQ(names.size(), 6000u);
    // The cap on each name keeps the total in step with the number of patterns. The last string
    // marker ends the stream, so its name is empty but still takes its place in the list, which
    // keeps later numbers right.
    EXPECT_EQ(names.front().size(), kMaxBehaviourNameLength);
    EXPECT_EQ(names.back().size(), 0u);
}

TEST(Decompile, InlineStringsTakeLowBytesLowerCasedAndStopAtWholeZeroWords) {
    InlineStrings strings;
    // Just the low byte of each word counts: 0x141 gives 'A', stored as 'a', and 0x100 gives a NUL
    // that stays in the text. The end is a word that is zero as a whole.
    strings.collect({0xABCDEFFE, 0x141, 0x100, 0x62, 0, 0xABCDEFFE});
    ASSERT_EQ(strings.size(), 1u);
    // The length is given because the text holds a NUL, at which a plain literal would stop.
    EXPECT_EQ(strings.text(0), std::string("a\0b", 3));
    // A marker as the last word starts nothing; two words are enough.
    strings.collect({0xABCDEFFE, 0xABCDEFFE});
    // A second collect replaces what the first one found; if it added to it, the size would be 2.
    EXPECT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings.text(0), "\xFE");
}

TEST(Decompile, BehaviourNamesAreCollectedFromRawPositions) {
    // The first declaration is an operand of DO_ACTION, not a statement of its own. The scan looks
    // for the word pattern wherever it stands, so it counts as behaviour 0 all the same.
    const auto words = Words{}
                           .kw(kDoAction)
                           .v({3, 1})
                           .kw(kDeclareBehaviour)
                           .v({2, 0})
                           .str("In Operands")
                           .kw(kDeclareBehaviour)
                           .v({2, 1})
                           .str("B")
                           .end()
                           .w;
    // Names come back as they are spelled in source, with spaces turned into underscores.
    EXPECT_EQ(collect_behaviour_names(words, 0), (std::vector<std::string>{"In_Operands", "B"}));
    const auto with_value =
        Words{}.kw(kDeclareBehaviour).v({2, 0, 3}).kw(kDeclareBehaviour).v({2, 1}).str("B").w;
    // A declaration whose name is the plain value 3 is skipped in dialect 0, so "B" remains. In
    // dialect 2 one such declaration empties the whole list, and references are then written as
    // numbers.
    EXPECT_EQ(collect_behaviour_names(with_value, 0), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(collect_behaviour_names(with_value, 2).empty());
    EXPECT_TRUE(collect_behaviour_names({0xABCDEFFF, 0x70000, 2, 0}, 0).empty());
}

TEST(Decompile, ParseNodeBoundsEveryRead) {
    struct Case {
        std::vector<uint32_t> words;
        bool ok;
        uint64_t cursor_after;
    };
    // A plain value takes one word, and a string takes its marker, its characters and the zero.
    // The count 0x8002 reads two operands, so the cursor ends at 5. END_PLAN is refused even with
    // a word after it, so the caller must look for it before calling parse_node. For the failing
    // rows cursor_after is not compared.
    const Case cases[] = {
        {{5}, true, 1},
        {{0xABCDEFFE, 'a', 0}, true, 3},
        {{0xABCDEFFE, 'a'}, false, 0},
        {{0xABCDEFFF, kDoAction}, false, 0},
        {{0xABCDEFFF, 0xFFFF0000, 0}, false, 0},
        {{0xABCDEFFF, kDoAction, 2, 1}, false, 0},
        {{0xABCDEFFF, kDoAction, 0x8002, 1, 2}, true, 5},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t cursor = 0;
        DecodedNode node;
        EXPECT_EQ(parse_node(c.words, cursor, node, 0), c.ok);
        if (c.ok) {
            EXPECT_EQ(cursor, c.cursor_after);
        }
    }
    uint64_t cursor = 0;
    DecodedNode node;
    // The last argument is the nesting depth already reached. At 1200 even a single plain value is
    // refused.
    EXPECT_FALSE(parse_node({1}, cursor, node, 1200));
}

// --- Verification -------------------------------------------------------------

TEST(Decompile, VerifiedRoundTrip) {
    // Keys are in capitals while the plan says "Keeper"; the lookup does not depend on case. The
    // options keep a pointer, so the map must outlive them.
    const PlanBehaviourMap keeper{{"KEEPER", {"Patrol", "Guard"}}};
    DecompileOptions options;
    options.verify_symbols = &plantest::Symbols(false);
    options.plan_behaviours = &keeper;
    const auto compiled =
        plantest::Compile(plantest::PlanText("chaser.txt"), 0, false, [](const std::string& n) {
            return n == "Keeper" ? std::optional<std::string>(plantest::PlanText("keeper.txt"))
                                 : std::nullopt;
        });
    ASSERT_TRUE(compiled.ok) << plantest::Formatted(compiled).front();
    std::string out, error = "stale";
    ASSERT_TRUE(decompile(compiled.words, plantest::Table(0), options, out, &error)) << error;
    EXPECT_EQ(error, "");
    // The stream holds the behaviour as a number, and the map's list is read by position: 1 is
    // "Guard", the second entry.
    EXPECT_NE(out.find("CHANGE_OF_PLAN 2 \"Keeper\" \"Guard\"\n"), std::string::npos) << out;

    // Without the map the behaviour goes in as its number and still round-trips.
    options.plan_behaviours = nullptr;
    ASSERT_TRUE(decompile(compiled.words, plantest::Table(0), options, out, &error)) << error;
    EXPECT_NE(out.find("CHANGE_OF_PLAN 2 \"Keeper\" 1\n"), std::string::npos) << out;
}

TEST(Decompile, RoundTripPlanSourceDeclaresTheOtherPlansBehaviours) {
    const PlanBehaviourMap map{{"KEEPER", {"Patrol", "On_Guard"}}};
    DecompileOptions options;
    // Without a map there is no source to offer, and the same holds for a plan that the map does
    // not list.
    EXPECT_FALSE(round_trip_plan_source(options, "Keeper"));
    options.plan_behaviours = &map;
    // The names are declared in the order of the map's list, so a name compiled against this text
    // gets its old number back.
    EXPECT_EQ(round_trip_plan_source(options, "keeper"),
              "DECLARE_BEHAVIOR 2 _0_ \"Patrol\"\nDECLARE_BEHAVIOR 2 _0_ \"On_Guard\"\nEND_PLAN\n");
    EXPECT_FALSE(round_trip_plan_source(options, "Other"));
}

struct VerifyCase {
    const char* name;
    std::vector<uint32_t> words;
    uint8_t dialect;
    bool braced;
    std::string reason;
};

class VerifyFailures : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyFailures, AreNotExpressible) {
    const VerifyCase& c = GetParam();
    DecompileOptions options;
    options.verify_symbols = &plantest::Symbols(false);
    options.braced = c.braced;
    // Unlike the refusals above, this one comes after text has been produced, and out must then be
    // emptied so that unverified text is not left with the caller.
    std::string out = "x", error;
    EXPECT_FALSE(decompile(c.words, plantest::Table(c.dialect), options, out, &error));
    EXPECT_EQ(out, "");
    EXPECT_EQ(
        error,
        "not expressible: the plan holds a construct its compiler's source cannot say again; the source "
        "written for it: " +
            c.reason);
}

// END_PLAN fills words 0 and 1 and the recompiled plan ends there, so the first difference is at
// dword 2. When braces are asked for, both layouts are tried and both reasons are given, even in
// dialect 0.
const VerifyCase kVerifyFailures[] = {
    {"WordsAfterEndPlan", Words{}.end().kw(kDoAction).v({1, 1}).w, 0, false,
     "it compiles to different dwords from dword 2"},
    {"BracedAskedInTheFlatDialect", Words{}.end().kw(kDoAction).v({1, 1}).w, 0, true,
     "braced: it compiles to different dwords from dword 2; flat: it compiles to different dwords from dword "
     "2"},
    {"NoEndPlan", Words{}.kw(kDoAction).v({1, 1}).w, 0, false,
     "it does not compile (no END_PLAN (0xFFFF0000) in output; the original WritePbn would overrun its "
     "buffer)"},
    {"LaterDialectWordsAfterEndPlan", Words{}.end().kw(kDoAction).v({1, 1}).w, 3, true,
     "braced: it compiles to different dwords from dword 2; flat: it compiles to different dwords from dword "
     "2"},
};

INSTANTIATE_TEST_SUITE_P(Decompile, VerifyFailures, ::testing::ValuesIn(kVerifyFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Spelling -----------------------------------------------------------------

TEST(Spelling, Numbers) {
    struct Case {
        uint32_t value;
        std::string text;
    };
    // Decimal is used from -1048575 to 1048575, that is up to 0xFFFFF either way. One step beyond,
    // 0x00100000 and 0xFFF00000 turn to hex.
    const Case values[] = {{1048575, "1048575"},
                           {0xFFF00001, "-1048575"},
                           {0, "0"},
                           {0x00100000, "0x00100000"},
                           {0xFFF00000, "0xfff00000"}};
    for (const Case& c : values) EXPECT_EQ(format_value(c.value), c.text) << c.value;
    // A real is written with a decimal point and as few digits as bring back the same bits, so
    // 0x40490FDB is 3.1415927. The sign of a zero is kept. Values too large or too small for this,
    // and infinity, stay as hex so that no bits are lost.
    const Case reals[] = {
        {0x00100000, "0x00100000"},
        {0xFFF00000, "0xfff00000"},
        {0x3F800000, "1.0"},
        {0x3FC00000, "1.5"},
        {0xBF800000, "-1.0"},
        {0x80000000, "-0.0"},
        {0x40490FDB, "3.1415927"},
        {Bits(1048576.0f), "1048576.0"},
        {Bits(1e20f), format_hex(Bits(1e20f))},
        {0x7F800000, "0x7f800000"},
        {Bits(0.1f), "0.1"},
        {Bits(-2.5e-3f), "-0.0025"},
    };
    for (const Case& c : reals) EXPECT_EQ(format_real(c.value), c.text) << std::hex << c.value;
}

TEST(Spelling, Expressible) {
    struct Case {
        std::string text;
        bool rules_1999;
        std::string reason;  // empty: expressible
    };
    const std::string sep = "contains a separator or comment start";
    // An opening brace separates words under the 1999 rules alone, so "a{b" passes in one row and
    // fails in the next. Single slashes are fine; two slashes or a slash and a star would start a
    // comment.
    const Case cases[] = {
        {std::string(37, 'a'), false, ""},
        {std::string(38, 'a'), false, "longer than 37 characters"},
        {std::string(253, 'a'), true, ""},
        {std::string(254, 'a'), true, "longer than 253 characters"},
        {"", false, ""},
        {"a b) \xE9\x7F", false, ""},
        {"a_b", false, "contains '_' or '\"'"},
        {"a\"b", true, "contains '_' or '\"'"},
        {"a\tb", false, "contains a control character"},
        {"a#b", false, sep},
        {"a&b", false, sep},
        {"a(b", false, sep},
        {"a,b", false, sep},
        {"a}b", false, sep},
        {"a{b", false, ""},
        {"a{b", true, sep},
        {"a//b", false, sep},
        {"a/*b", false, sep},
        {"a/b/", false, ""},
    };
    for (const Case& c : cases) {
        std::string reason = "stale";
        EXPECT_EQ(expressible(c.text, c.rules_1999, &reason), c.reason.empty()) << c.text;
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason) << c.text;
        }
    }
    // A space is written as an underscore. That is why a string with a real underscore is not
    // expressible: it would read back as a space.
    EXPECT_EQ(quote_string("a b c"), "\"a_b_c\"");
}

// The later dialects' SendMessage and scene message names.
struct SceneFixture {
    SymbolTable table;
    cc::Scene scene;
    DecompileOptions options;

    explicit SceneFixture(bool unknown_is_taken = false) {
        table.dialect = 3;
        table.add_symbol("id_MSG_None", 0, "ID_MSG");
        table.add_symbol("id_MSG_Hello", 1, "ID_MSG");
        table.add_symbol("id_ACF_None", 0, "ActionFunctionIDs");
        table.add_symbol("id_ACF_SendMessage", 5, "ActionFunctionIDs");
        table.add_symbol("id_OBJ_Keeper", 0, "Objects");
        if (unknown_is_taken) table.add_symbol("id_MSG_Unknown", 900, "Other");
        // These names belong to the object's type and not to the table. In the tests below,
        // message 4 is the first of them and 5 the second, while 1 still comes from the table.
        scene.types.push_back({"Keeper", {"keeper"}, {"id_MSG_Wake", "id_MSG_Sleep"}});
        scene.objects.push_back({"id_OBJ_Keeper", 0, {}});
        // The pointer leads to this object's own scene, so a copy of the fixture would still refer
        // to the scene of the one it was copied from.
        options.scene = &scene;
        options.object = 0;
    }
    std::string Text(const std::vector<uint32_t>& words) {
        std::string out, error;
        return decompile(words, table, options, out, &error) ? out : "ERROR: " + error;
    }
};

TEST(Spelling, SendMessageTargetsAndSceneMessages) {
    SceneFixture f;
    // After SendMessage, 0 is read as an object and 4 as a message of the scene. In this flat
    // layout the target 0xFFFF is written as 65535, though after id_ACF_None the same value is
    // _BROADCAST_. The message 0xFFFFFFFF has no name and gets id_MSG_Unknown.
    EXPECT_EQ(f.Text(Words{}
                         .kw(kDoAction)
                         .v({3, 5, 0, 4})
                         .kw(kDoAction)
                         .v({3, 5, 0xFFFF, 1})
                         .kw(kDoAction)
                         .v({2, 0, 0xFFFF})
                         .kw(kSetMessage)
                         .v({0x1, 5})
                         .kw(kSetMessage)
                         .v({0x1, 0xFFFFFFFF})
                         .end()
                         .w),
              "DO_ACTION 3 id_ACF_SendMessage id_OBJ_Keeper id_MSG_Wake\n"
              "DO_ACTION 3 id_ACF_SendMessage 65535 id_MSG_Hello\n"
              "DO_ACTION 2 id_ACF_None _BROADCAST_\n"
              "SET_MESSAGE_INTERACTOR 1 id_MSG_Sleep\n"
              "SET_MESSAGE_INTERACTOR 1 id_MSG_Unknown\n"
              "END_PLAN\n");
    // Here the table already uses id_MSG_Unknown for 900, so the made-up name takes a number to
    // stay distinct.
    SceneFixture taken(true);
    EXPECT_EQ(taken.Text(Words{}.kw(kSetMessage).v({0x1, 0xFFFFFFFF}).end().w),
              "SET_MESSAGE_INTERACTOR 1 id_MSG_Unknown1\nEND_PLAN\n");
}

TEST(Spelling, BracedSendMessageAndBroadcast) {
    SceneFixture f;
    f.options.braced = true;
    // With braces the target 0xFFFF is spelled _BROADCAST_. The nested node 0x20000000 gets no
    // statement of its own: its one operand, 5, is written in place as the message name.
    EXPECT_EQ(f.Text(Words{}
                         .kw(kDoAction)
                         .v({3, 5, 0, 4})
                         .kw(kDoAction)
                         .v({3, 5, 0xFFFF})
                         .kw(0x20000000)
                         .v({1, 5})
                         .end()
                         .w),
              "{DO_ACTION id_ACF_SendMessage id_OBJ_Keeper id_MSG_Wake}\n"
              "{DO_ACTION id_ACF_SendMessage _BROADCAST_ id_MSG_Sleep}\n"
              "END_PLAN\n");
}

TEST(Spelling, GeneratedNamesGiveUpAfterSixtyFourSuffixes) {
    Words w;
    std::string name = "localreal0";
    // Adds 65 strings, from the bare name to the name with 64 x's, so that each candidate is
    // taken, the last one included.
    for (int i = 0; i <= 64; ++i, name += "x") w.str(name);
    const SymbolTable& table = plantest::Table(0);
    DecompileOptions options;
    DecompileState state(w.w, table, options);
    // generated_name checks its candidates against these strings, so they must be collected first.
    state.inline_strings.collect(w.w);
    // The search ends at 64 suffixes and returns that name even though the stream holds it, which
    // bounds the work.
    EXPECT_EQ(generated_name(state, "LocalReal", 0), "LocalReal0" + std::string(64, 'x'));
    EXPECT_EQ(generated_name(state, "Interactor", 0), "Interactor0");
}

}  // namespace

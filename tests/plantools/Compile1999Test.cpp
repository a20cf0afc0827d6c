// The braced 1998/1999 compiler: block forms, flat statements, operands,
// message tables and every fault it reports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/CaseBlind.h"
#include "plantools/Compiler1999.h"
#include "plantools/Scene.h"
#include "plantools/numbers.h"
#include "tests/plantools/CompileFixture.h"

namespace {

using ortex::cc::CompileOptions;
using ortex::cc::CompileResult;
using ortex::cc::OriginalSymbols;
using plantest::Words;

// Keyword codes as they appear in the compiled words. The tests hand them to Words().kw() when
// they build an expected result, so each has to equal the code that the compiler emits for that
// keyword.
constexpr uint32_t kDoAction = 0x180000;
constexpr uint32_t kBlock = 0x40000000;
constexpr uint32_t kDataBlock = 0x20000000;
constexpr uint32_t kDeclareBehaviour = 0x70000;
constexpr uint32_t kChangeToBehaviour = 0x70002;
constexpr uint32_t kChangeOfPlan = 0x160000;
constexpr uint32_t kDeclareLocalReals = 0x160001;
constexpr uint32_t kAgendaParam = 0x1A0004;
// The prefix of 3 and the 33 letters make 36 characters, the length from which a symbol name is
// stored without a terminator. Its record in Symbols() has the value 0, whose zero byte ends the
// name, so a look-up still sees exactly these 36 characters. A non-zero value would add its own
// bytes to the name, as VisibleSymbols shows.
const std::string kLongName = "id_" + std::string(33, 'L');  // 36 characters

// The table is built on the first call and then shared by all tests. Being static, it outlives
// each compiler that is given a reference to it. Tests must treat it as fixed, since many expected
// words are values from these records.
const OriginalSymbols& Symbols() {
    static const OriginalSymbols symbols = [] {
        OriginalSymbols s;
        // The order of the records matters. The value -1 of id_Hidden ends the table for the
        // compiler, so id_AfterEnd behind it is never found, and a new symbol has to go before
        // id_Hidden. The record for _5_ holds 99 to prove that the number in the name wins over
        // the table.
        s.records = {{"id_ACF_Act", 7, "ActionFunctionIDs"},
                     {"id_ACF_SendMessage", 9, "ActionFunctionIDs"},
                     {"id_PRN_Self", 3, "Pronouns"},
                     {"id_PRT_Them", 3, "Pronouns"},
                     {"id_prn_low", 3, "Pronouns"},
                     {"id_BEH_Walk", 1, "Behavior_IDs"},
                     {"id_MSG_Hello", 12, "ID_MSG"},
                     {"id_SET_InteractorName", 1, "ISP"},
                     {"id_MOD_Other", 1, "ID_MOD"},
                     {"_5_", 99, "shadowed"},
                     {kLongName, 0, "Long"},
                     {"id_Hidden", -1, "end"},
                     {"id_AfterEnd", 2, "never seen"}};
        return s;
    }();
    return symbols;
}

// The defaults describe a plan compiled alone in dialect 3: no scene, no object number and an
// empty plan source. With that empty source a CHANGE_OF_PLAN to another plan fails as "could not
// be opened", which the PlanNotOpened case relies on.
CompileResult Compile(const std::string& source, uint8_t dialect = 3, const ortex::cc::Scene* scene = nullptr,
                      int16_t object = -1, ortex::cc::PlanSourceFn plan_source = {}) {
    CompileOptions options;
    options.dialect = dialect;
    options.scene = scene;
    options.object = object;
    options.plan_source = std::move(plan_source);
    options.source_name = "plan";
    return ortex::cc::compile(source, Symbols(), options);
}

// One source and the words it has to give. The name becomes part of the test's name, so it must be
// unique in the suite and hold only characters that GoogleTest accepts there.
struct BracedCase {
    const char* name;
    std::string source;  // END_PLAN is added on its own line
    // Holds the words without those of END_PLAN, because the test body appends that pair itself.
    std::vector<uint32_t> words;
};

// Covers both source forms. For a braced statement the compiler works out the count: {DO_ACTION
// id_ACF_Act 1 "s" 2} has four operands, so the count is 4 although the string adds no word. For a
// flat statement the count stands in the source, and DO_ACTION 2 id_ACF_Act 5 gives 2, 7, 5 after
// its keyword.
class Braced : public ::testing::TestWithParam<BracedCase> {};

TEST_P(Braced, GivesItsWords) {
    const BracedCase& c = GetParam();
    const CompileResult result = Compile(c.source + "\nEND_PLAN\n");
    // A failed compile need not carry an error, so the pointer is tested before its message is
    // printed.
    ASSERT_TRUE(result.ok) << (result.first_error() ? result.first_error()->message : "");
    std::vector<uint32_t> expected = c.words;
    // END_PLAN compiles to this pair of words. Comparing the whole vector also catches stray words
    // before or after the expected ones.
    expected.push_back(0xABCDEFFF);
    expected.push_back(0xFFFF0000);
    EXPECT_EQ(result.words, expected);
}

// _5_ gives 5, _BROADCAST_ gives 0xFFFF and, inside braces, an unknown id_ name gives 0xFFFFFFFF.
// The prefixes id_PRN_ and id_PRT_ turn the value 3 into 0xFEDD0003 and 0xFEDC0003, while
// lower-case id_prn_ leaves it 3. In an emitted string an underscore becomes a space, and byte
// 0xE9 is sign-extended to 0xFFFFFFE9. A string token loses its first byte unread, so x"ab" begins
// at its quote and ends at once as an empty string. SET_DEBUG emits nothing, yet the block counts
// it, and its brace closes that block.
INSTANTIATE_TEST_SUITE_P(
    Compile1999, Braced,
    ::testing::Values(
        BracedCase{"Call", "{DO_ACTION id_ACF_Act 1 2}", Words().kw(kDoAction).v({3, 7, 1, 2}).w},
        BracedCase{"CallCountsStrings", "{DO_ACTION id_ACF_Act 1 \"s\" 2}",
                   Words().kw(kDoAction).v({4, 7, 1, 2}).w},
        BracedCase{"BlockOfTwo", "{Block\n  {DO_ACTION id_ACF_Act 1}\n  {DO_ACTION id_ACF_Act 2}\n}",
                   Words().kw(kBlock).v({2}).kw(kDoAction).v({2, 7, 1}).kw(kDoAction).v({2, 7, 2}).w},
        BracedCase{"EmptyBlock", "{Block}", Words().kw(kBlock).v({0}).w},
        BracedCase{"DeclareBehaviourWithChild",
                   "{DECLARE_BEHAVIOR id_BEH_Walk \"Walk\" {DO_ACTION id_ACF_Act}}",
                   Words().kw(kDeclareBehaviour).v({3, 1}).str("Walk").kw(kDoAction).v({1, 7}).w},
        BracedCase{"DataBlock", "{DataBlock 1 2 3}", Words().kw(kDataBlock).v({3, 1, 2, 3}).w},
        BracedCase{"DataCountsWords", "{DataBlock \"x\" word _5_ _BROADCAST_ id_Nothing}",
                   Words().kw(kDataBlock).v({5, 5, 0xFFFF, 0xFFFFFFFF}).w},
        BracedCase{"PronounOrs", "{DO_ACTION id_ACF_Act id_PRN_Self id_PRT_Them id_prn_low}",
                   Words().kw(kDoAction).v({4, 7, 0xFEDD0003, 0xFEDC0003, 3}).w},
        BracedCase{"SetDebugEndsTheList", "{Block {SET_DEBUG 1}", Words().kw(kBlock).v({1}).w},
        BracedCase{"LowerCaseKeyword", "{do_action id_ACF_Act 5}", Words().kw(kDoAction).v({2, 7, 5}).w},
        BracedCase{"SlashCommentBetweenBlocks", "{Block}\n// note\n{Block}",
                   Words().kw(kBlock).v({0}).kw(kBlock).v({0}).w},
        BracedCase{"ParenthesisCommentBetweenBlocks", "{Block} (note) {Block}",
                   Words().kw(kBlock).v({0}).kw(kBlock).v({0}).w},
        BracedCase{"StringUnderscoreAndHighByte", "{DECLARE_BEHAVIOR id_BEH_Walk \"a_b\xE9\"}",
                   Words().kw(kDeclareBehaviour).v({2, 1, 0xABCDEFFE, 0x61, 0x20, 0x62, 0xFFFFFFE9, 0}).w},
        BracedCase{"StringSkipsItsFirstByte",
                   "{DECLARE_BEHAVIOR id_BEH_Walk x\"ab\"} {DECLARE_BEHAVIOR id_BEH_Walk \"z\"}",
                   Words()
                       .kw(kDeclareBehaviour)
                       .v({2, 1, 0xABCDEFFE, 0})
                       .kw(kDeclareBehaviour)
                       .v({2, 1})
                       .str("z")
                       .w},
        BracedCase{"Flat", "DO_ACTION 2 id_ACF_Act 5", Words().kw(kDoAction).v({2, 7, 5}).w},
        BracedCase{"FlatLocalReals", "DECLARE_LOCAL_REALS 2 \"a\" \"b\"",
                   Words().kw(kDeclareLocalReals).v({2, 0xEDCB0000, 0xEDCB0001}).w},
        BracedCase{"FlatInteractorName", "SET_INTERACTOR_PARAM 3 id_SET_InteractorName \"eye\" \"eye\"",
                   Words().kw(0x180001).v({3, 1, 0xDCBA0000, 0xDCBA0000}).w},
        BracedCase{"FlatSendToAll", "DO_ACTION 3 id_ACF_SendMessage _BROADCAST_ id_MSG_Hello",
                   Words().kw(kDoAction).v({3, 9, 0xFFFF}).kw(kDataBlock).v({0}).w},
        BracedCase{"FlatUnknownSymbolsEmitNothing", "id_Nothing id_Hidden id_AfterEnd id_MSG_Unknown",
                   Words().v({0xFFFFFFFF}).w}),
    [](const auto& info) { return std::string(info.param.name); });

// CHANGE_TO_BEHAVIOR looks for its own closing brace straight after the name. The test pins what
// may stand between the two: nothing, spaces or a line end, but not a comment.
TEST(Compile1999, ChangeToBehaviourConsumesItsBrace) {
    const std::string declare =
        "{DECLARE_BEHAVIOR id_BEH_Walk \"Walk\"} {DECLARE_BEHAVIOR id_BEH_Walk \"Run\"}\n";
    // The last statement has a count of 1 and then the index of the behaviour. Walk is declared
    // first and gets 0, Run gets 1. The source asks for "run", so the look-up has to ignore case.
    const std::vector<uint32_t> expected = Words()
                                               .kw(kDeclareBehaviour)
                                               .v({2, 1})
                                               .str("Walk")
                                               .kw(kDeclareBehaviour)
                                               .v({2, 1})
                                               .str("Run")
                                               .kw(kChangeToBehaviour)
                                               .v({1, 1})
                                               .end()
                                               .w;
    for (const char* tail : {"}", "   }", "\n}"}) {
        const auto result = Compile(declare + "{CHANGE_TO_BEHAVIOR \"run\"" + tail + "\nEND_PLAN\n");
        ASSERT_TRUE(result.ok) << tail;
        EXPECT_EQ(result.words, expected) << tail;
    }
    // A comment before the brace leaves it to close the enclosing list.
    const auto left = Compile(declare + "{CHANGE_TO_BEHAVIOR \"Run\" // c\n}\nEND_PLAN\n");
    // The skipped comment hides the brace from CHANGE_TO_BEHAVIOR. The brace is then read as one
    // that closes a list nobody opened, and this gives the same error as {Block}} does.
    ASSERT_NE(left.first_error(), nullptr);
    EXPECT_EQ(left.first_error()->message, "Aborting Plan Parse.\n");
}

// In dialect 2 the word is no keyword and leaves nothing in the output, so only END_PLAN's pair
// remains. Dialect 3 emits its code.
TEST(Compile1999, SetAgendaItemParamOnlyInDialect3) {
    EXPECT_EQ(Compile("SET_AGENDA_ITEM_PARAM END_PLAN", 2).words, Words().end().w);
    EXPECT_EQ(Compile("SET_AGENDA_ITEM_PARAM END_PLAN", 3).words, Words().kw(kAgendaParam).end().w);
}

// Checks what lies outside the words themselves: warnings that leave the result usable, the bytes
// of the PBN image, and the two limits on the size of a source.
TEST(Compile1999, WarningsAndThePbnImage) {
    const auto plain = Compile("{Block}\nEND_PLAN\n");
    const auto comment = Compile("{Block}\nEND_PLAN // no line end");
    ASSERT_TRUE(comment.ok);
    EXPECT_EQ(comment.words, plain.words);
    ASSERT_EQ(comment.diagnostics.size(), 1u);
    EXPECT_EQ(comment.diagnostics[0].check, "ortex1999-read-past-end");
    // The reported byte is the length of the source, the first position past its end: 8 for
    // "{Block}" with its line end, 8 for END_PLAN, 1 for the space and 14 for the comment make 31.
    EXPECT_EQ(comment.diagnostics[0].byte, 31);

    const auto after = Compile("END_PLAN 1 2\n");
    ASSERT_TRUE(after.ok);
    ASSERT_EQ(after.diagnostics.size(), 1u);
    EXPECT_EQ(after.diagnostics[0].check, "ortex1999-after-end");
    // rfind with position 0 can only match at the start, so this is a test for a prefix and the
    // message may go on after it.
    EXPECT_EQ(
        after.diagnostics[0].message.rfind("2 dwords after END_PLAN are counted in the PBN header but not "
                                           "written: the game's loader would read past the end of the file",
                                           0),
        0u);
    // The image is little-endian and opens with a count of dwords. That count is 4, two for
    // END_PLAN and two for the numbers behind it, but only END_PLAN's pair is written after it.
    // This is the mismatch that the warning describes.
    EXPECT_EQ(after.pbn, (std::vector<uint8_t>{4, 0, 0, 0, 0xFF, 0xEF, 0xCD, 0xAB, 0, 0, 0xFF, 0xFF}));

    // The Compile helper cannot set warnings_fail, so the options are built by hand. The warning
    // now clears ok, but the image is still produced and is equal to the one from the lenient run.
    CompileOptions strict;
    strict.dialect = 3;
    strict.warnings_fail = true;
    const auto failed = ortex::cc::compile("END_PLAN 1 2\n", Symbols(), strict);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.pbn, after.pbn);

    // An empty source has nothing wrong to parse. Its fault, the lack of END_PLAN, shows up only
    // in the write phase.
    const auto empty = Compile("");
    EXPECT_FALSE(empty.ok);
    ASSERT_EQ(empty.diagnostics.size(), 1u);
    EXPECT_EQ(empty.diagnostics[0].phase, "write");
    EXPECT_EQ(empty.diagnostics[0].code, "no-end");

    // END_PLAN and its line end take 9 bytes, so the padding brings the source to 399998 bytes,
    // the largest size accepted. One byte more is refused in the read phase, before any token is
    // looked at.
    EXPECT_TRUE(Compile("END_PLAN\n" + std::string(399998 - 9, ' ')).ok);
    const auto large = Compile(std::string(399999, ' '));
    ASSERT_NE(large.first_error(), nullptr);
    EXPECT_EQ(large.first_error()->phase, "read");
    EXPECT_EQ(large.first_error()->code, "throw");
    EXPECT_EQ(large.first_error()->message,
              "This plan file: plan is too large.  Why not break it up into separate plans?\n");
}

// The "id" counts towards the length: 2 + 253 = 255 bytes fit, and 2 + 254 = 256 do not.
TEST(Compile1999, TokensOf255BytesOnly) {
    EXPECT_TRUE(Compile("id" + std::string(253, 'x') + " END_PLAN").ok);
    const auto result = Compile("id" + std::string(254, 'x') + " END_PLAN");
    ASSERT_NE(result.first_error(), nullptr);
    EXPECT_EQ(result.first_error()->code, "crash");
}

// One source that must fail, with the code and the message of its diagnostic. The codes tell the
// kinds of failure apart: "throw" is an error that the compiler raises as a message, while
// "crash", "hang", "undefined" and "corrupt" stand for input on which it would misbehave.
struct FaultCase {
    const char* name;
    std::string source;
    std::string code;
    std::string message;  // the whole diagnostic message
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

// Unlike the Braced test, this one adds no END_PLAN, since several cases depend on exactly where
// the source stops. A fault ends the compile with a single diagnostic and no words, not even those
// of statements that came before it.
TEST_P(Faults, AreReported) {
    const FaultCase& c = GetParam();
    const CompileResult result = Compile(c.source);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const auto& d = result.diagnostics[0];
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.phase, "compile");
    EXPECT_TRUE(result.words.empty());
}

// Builds the sources that cross a limit by repetition. A count of zero or less gives an empty
// string.
std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// This text is 31 characters long. With a name of 33 it makes 64, and the terminator would be byte
// 65 of a 64-byte buffer, hence the "corrupt" case. The interactor text has 33 characters, so
// there a name of 31 is enough.
const std::string kNotFound = "Could not find behavior named: ";

// The sources sit just past a limit or stop at a chosen point, so small edits can change which
// fault is met first. DeepBlocks opens 1202 blocks and closes none: the depth limit of 1200 is hit
// before the end of the source could be reported as a hang. "{Block\n" stays shallow and does
// report the hang. For names in the tables the limit is 31 characters, and Readers shows that a
// name of exactly 31 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Compile1999, Faults,
    ::testing::Values(
        FaultCase{
            "HashComment", "{Block}\n# note\nEND_PLAN\n", "crash",
            "blocks or comments nested more than 1200 deep overflow the original's stack (the braced emitter "
            "recurses for each)"},
        FaultCase{
            "DeepBlocks", Repeat("{Block ", 1202), "crash",
            "blocks or comments nested more than 1200 deep overflow the original's stack (the braced emitter "
            "recurses for each)"},
        FaultCase{"UnclosedBlock", "{Block\n", "hang",
                  "the source ends inside a block (the original compiler would hang)"},
        FaultCase{
            "UnclosedBlockEndingInComment", "{Block\n// c", "undefined",
            "a line at the end of the source has no line end, and the original reads on into stale buffer "
            "contents looking for the next block"},
        FaultCase{"UnclosedParenthesis", "{Block}\n(note\n", "undefined",
                  "a '(' comment between blocks has no ')': the original scans on past the source"},
        FaultCase{"UnclosedCall", "{DO_ACTION id_ACF_Act 1", "hang",
                  "the source ends inside a block (the original compiler would hang)"},
        FaultCase{"Abort", "{Block}}\nEND_PLAN\n", "throw", "Aborting Plan Parse.\n"},
        FaultCase{"NoKeyword", "{Nothing}\nEND_PLAN\n", "throw", "Aborting Plan Parse.\n"},
        FaultCase{"BarePrefix", "{DataBlock 0x}", "undefined",
                  "'0x': sscanf(\"%x\") finds no digits and the original emits a stack address"},
        FaultCase{"BadNumber", "{DataBlock 1z}", "throw", "Bad number in plan: "},
        FaultCase{"OpenString", "{DECLARE_BEHAVIOR id_BEH_Walk \"abc}", "undefined",
                  "string \"abc has no closing quote; the original reads on into stale stack bytes"},
        FaultCase{"UnknownBehaviour", "CHANGE_TO_BEHAVIOR 1 \"Nope\"\n", "throw", kNotFound + "Nope"},
        FaultCase{"UnknownBehaviourPastEnd", "CHANGE_TO_BEHAVIOR 1 \"Nope\"// c", "undefined",
                  kNotFound +
                      "Nope (after the cursor ran past the end of the source on a line with no line end: "
                      "the original's position comes from stale buffer bytes)"},
        FaultCase{
            "LongUnknownBehaviour", "CHANGE_TO_BEHAVIOR 1 \"" + std::string(33, 'b') + "\"\n", "corrupt",
            "the original builds \"" + kNotFound + std::string(33, 'b') + "\" in a 64-byte stack buffer"},
        FaultCase{"UnknownInteractor", "SET_INTERACTOR_PARAM 3 id_X \"eye\"\n", "throw",
                  "Could not find interactor named: eye"},
        FaultCase{"LongUnknownInteractor", "SET_INTERACTOR_PARAM 3 id_X \"" + std::string(31, 'e') + "\"\n",
                  "corrupt",
                  "the original builds \"Could not find interactor named: " + std::string(31, 'e') +
                      "\" in a 64-byte stack buffer"},
        FaultCase{"PlanWithoutName", "CHANGE_OF_PLAN 2 1 \"b\"\n", "undefined",
                  "CHANGE_OF_PLAN names no plan; the original reads a stale stack buffer"},
        FaultCase{
            "PlanFromLongSymbol", "CHANGE_OF_PLAN 2 " + kLongName + " \"b\"\n", "undefined",
            "CHANGE_OF_PLAN's plan name comes from a symbol of 36+ characters, stored without a terminator: "
            "the original reads on into its stack"},
        FaultCase{"PlanNotOpened", "CHANGE_OF_PLAN 2 \"other\" \"b\"\n", "throw",
                  "This Plan file could not be opened: Data\\Plans\\other.txt"},
        FaultCase{
            "BracedPlanNumber", "{CHANGE_OF_PLAN \"other\" 0x}", "undefined",
            "CHANGE_OF_PLAN's behaviour number '0x' does not parse; the original emits a stale stack value"},
        FaultCase{"BracedPlanWithoutBehaviour", "{CHANGE_OF_PLAN \"other\"", "undefined",
                  "an empty token is stripped of its quotes; the original writes before its buffer"},
        FaultCase{"LocalsNotANumber", "DECLARE_LOCAL_REALS id_X \"a\"\n", "undefined",
                  "local-real count 'id_X' is not a number: the original reads an uninitialised count"},
        FaultCase{"LocalsBarePrefix", "DECLARE_LOCAL_REALS 0x \"a\"\n", "undefined",
                  "local-real count '0x': the original reads a stack address"},
        FaultCase{"LocalsOtherCount", "DECLARE_LOCAL_REALS many \"a\"\n", "throw",
                  "Expected an argument enumerator.  First two args are id and string name.\n"},
        FaultCase{"LocalNameNotQuoted", "DECLARE_LOCAL_REALS 1 a\n", "throw",
                  "Expected a string name in LocalVar Declaration.\n"},
        FaultCase{"LocalsSymbolNotNumber",
                  "DECLARE_LOCAL_REALS 1 \"a\" DECLARE_LOCAL_REALS id_ACF_Act \"b\"\n", "throw",
                  "expected arg enumeration of localvars."},
        FaultCase{
            "BehaviourWithoutName", "DECLARE_BEHAVIOR 2 id_BEH_Walk\n", "hang",
            "the source ends while the prescan looks for a behaviour's quoted name (the original compiler "
            "would hang)"},
        FaultCase{
            "MessageInteractorWithoutName", "SET_MESSAGE_INTERACTOR 1 id_X\n", "hang",
            "the source ends while the prescan looks for an id_MSG_ name (the original compiler would hang)"},
        FaultCase{"InteractorParamOperand", "SET_INTERACTOR_PARAM x\n", "throw",
                  "Expected an argument enumerator."},
        FaultCase{"InteractorNameNotQuoted", "SET_INTERACTOR_PARAM 1 id_SET_InteractorName eye\n", "throw",
                  "Expected a string name in Behavior Declaration.\n"},
        // A name longer than its row is refused by name. The original ran it into
        // the rows after it, and every look-up then read on through them all: a
        // 75 KB source of such names took minutes.
        FaultCase{
            "LongBehaviourName",
            Repeat("DECLARE_BEHAVIOR 2 \"" + std::string(40, 'n') + "\" {CHANGE_TO_BEHAVIOR \"x\"}\n", 300),
            "corrupt",
            "the name \"" + std::string(40, 'n') +
                "\" in the behaviour names is longer than 31 characters: the original runs it into the "
                "next row of its name table"},
        FaultCase{
            "LongLocalName", "DECLARE_LOCAL_REALS 1 \"" + std::string(32, 'r') + "\"\n", "corrupt",
            "the name \"" + std::string(32, 'r') +
                "\" in the local-real names is longer than 31 characters: the original runs it into the "
                "next row of its name table"},
        FaultCase{
            "LongInteractorName",
            "SET_INTERACTOR_PARAM 3 id_SET_InteractorName \"" + std::string(33, 'i') + "\"\n", "corrupt",
            "the name \"" + std::string(33, 'i') +
                "\" in the interactor names is longer than 31 characters: the original runs it into the "
                "next row of its name table"},
        FaultCase{"NameTableFull", Repeat("DECLARE_BEHAVIOR \"b\"\n", 2201), "corrupt",
                  "the original would write past its name tables into its keyword table: behaviour names"},
        FaultCase{"MessageInteractorsFull",
                  Repeat("DECLARE_BEHAVIOR \"b\"\n", 501) + "SET_MESSAGE_INTERACTOR id_MSG_x\n", "corrupt",
                  "the original writes past its object recording message interactors"}),
    [](const auto& info) { return std::string(info.param.name); });

// A scene of two types: the plan's own (object 0) and that of object 1.
ortex::cc::Scene TwoTypes() {
    // A message's number is its position in the list of its type, counted from 4. id_MSG_Own is
    // therefore 4 for Keeper, and for Runner id_MSG_A is 4, id_MSG_Far is 5 and id_MSG_Hello is 6.
    // The same name can have another number, or none, in another type.
    ortex::cc::Scene scene;
    scene.types = {{"Keeper", {"keeper"}, {"id_MSG_Own"}},
                   {"Runner", {"runner"}, {"id_MSG_A", "id_MSG_Far", "id_MSG_Hello"}}};
    // The position in this list is the object's number, and the middle field is an index into
    // types. The symbol id_MOD_Other has the value 1 in Symbols(), which is what leads a message
    // sent to it to Runner's list.
    scene.objects = {{"id_MOD_Self", 0, {}}, {"id_MOD_Other", 1, {}}};
    return scene;
}

// A message name is looked up in the list of the plan's own type, unless it is the message of a
// send, where the target decides. In the send to id_MOD_Other the first id_MSG_Far gives 5 from
// Runner. The second is an ordinary operand again and gives 0xFFFFFFFF, because Keeper does not
// list it. A send to a pronoun also gets a block with one word for each type, but both are
// 0xFFFFFFFF here.
TEST(Compile1999, MessagesComeFromTheScene) {
    const ortex::cc::Scene scene = TwoTypes();
    struct Case {
        std::string source;
        std::vector<uint32_t> words;
    } cases[] = {
        {"{DataBlock id_MSG_Own id_MSG_Far}", Words().kw(kDataBlock).v({2, 4, 0xFFFFFFFF}).w},
        // The target's table names the message, then the plan's own again.
        {"{DO_ACTION id_ACF_SendMessage id_MOD_Other id_MSG_Far id_MSG_Far id_MSG_Own}",
         Words().kw(kDoAction).v({5, 9, 1, 5, 0xFFFFFFFF, 4}).w},
        {"DO_ACTION 3 id_ACF_SendMessage id_MOD_Other id_MSG_Far", Words().kw(kDoAction).v({3, 9, 1, 5}).w},
        // Sends to all: a block of the message's number in every type.
        {"{DO_ACTION id_ACF_SendMessage _BROADCAST_ id_MSG_Hello}",
         Words().kw(kDoAction).v({3, 9, 0xFFFF}).kw(kDataBlock).v({2, 0xFFFFFFFF, 6}).w},
        {"{DO_ACTION id_ACF_SendMessage id_PRN_Self id_MSG_Far}",
         Words().kw(kDoAction).v({3, 9, 0xFEDD0003}).kw(kDataBlock).v({2, 0xFFFFFFFF, 0xFFFFFFFF}).w},
    };
    // Each plan is compiled as object 0, so Keeper's list is the plan's own.
    for (const Case& c : cases) {
        const auto result = Compile(c.source + "\nEND_PLAN\n", 3, &scene, 0);
        ASSERT_TRUE(result.ok) << c.source << ": " << result.first_error()->message;
        std::vector<uint32_t> expected = c.words;
        expected.insert(expected.end(), {0xABCDEFFF, 0xFFFF0000});
        EXPECT_EQ(result.words, expected) << c.source;
    }

    // With a scene given, the plan needs a valid object number. Even a source of END_PLAN alone
    // fails for -1, although the same number is accepted when there is no scene.
    const auto orphan = Compile("END_PLAN\n", 3, &scene, -1);
    ASSERT_NE(orphan.first_error(), nullptr);
    EXPECT_EQ(orphan.first_error()->code, "crash");
    // Works on a copy, which is changed in two steps. First object 1 is removed while the symbol
    // id_MOD_Other still has the value 1, so the send points at an object that is not there.
    ortex::cc::Scene small = scene;
    small.objects.pop_back();
    const auto missing =
        Compile("{DO_ACTION id_ACF_SendMessage id_MOD_Other id_MSG_Far}\nEND_PLAN\n", 3, &small, 0);
    ASSERT_NE(missing.first_error(), nullptr);
    EXPECT_EQ(missing.first_error()->message, "no object 1 in the scene: the original reads a null object");
    // The scene has only types 0 and 1, so type 5 leaves the plan's own object without one.
    // END_PLAN alone is enough to show it, which means that the type is needed before any message
    // is looked up.
    small.objects[0].type = 5;
    const auto untyped = Compile("END_PLAN\n", 3, &small, 0);
    ASSERT_NE(untyped.first_error(), nullptr);
    EXPECT_EQ(untyped.first_error()->message,
              "object 0 has no type in the scene (the original compiler would crash)");
}

// A send to all adds one word for each type, whether or not the type knows the message, so a
// thousand empty types will do. 300 sends give 300 * 1000 = 300000 words in the blocks alone, and
// the keywords and counts push the total over the limit.
TEST(Compile1999, OutputLimit) {
    ortex::cc::Scene scene;
    scene.types.resize(1000);
    scene.objects = {{"", 0, {}}};
    const auto result =
        Compile(Repeat("{DO_ACTION id_ACF_SendMessage _BROADCAST_ id_MSG_Hello}\n", 300) + "END_PLAN\n", 3,
                &scene, 0);
    ASSERT_NE(result.first_error(), nullptr);
    EXPECT_EQ(result.first_error()->code, "corrupt");
    EXPECT_EQ(result.first_error()->message,
              "the plan emits more than 300000 dwords; the original writes past its output buffer");
}

// CHANGE_OF_PLAN needs the position of a behaviour inside another plan, whose text comes from the
// callable. The test covers the look-up, how often the callable is asked, and what becomes of its
// failures.
TEST(Compile1999, PlanReferences) {
    int calls = 0;
    // The counter is captured by reference, so the copies of this callable made for each compile
    // all add to the same number. An empty optional means that there is no such plan.
    auto source = [&calls](const std::string& name) -> std::optional<std::string> {
        ++calls;
        if (name == "boom") throw std::runtime_error("cannot read boom");
        if (CompareNoCase(name, "other") == 0)
            return std::string(
                "DECLARE_BEHAVIOR 2 id_BEH_Walk \"Idle\"\n"
                "DECLARE_BEHAVIOR 2 id_BEH_Walk \"Chase\"\n");
        if (name == "broken") return std::string("DECLARE_BEHAVIOR 2 id");
        return std::nullopt;
    };
    const auto flat =
        Compile("CHANGE_OF_PLAN 2 \"other\" \"chase\"\nCHANGE_OF_PLAN 2 \"OTHER\" \"Idle\"\nEND_PLAN\n", 3,
                nullptr, -1, source);
    ASSERT_TRUE(flat.ok) << flat.first_error()->message;
    // Idle is declared first in the other plan and has index 0, Chase has 1. Plan and behaviour
    // names are matched without regard to case, but the plan's name is emitted as the source
    // spells it.
    EXPECT_EQ(flat.words, Words()
                              .kw(kChangeOfPlan)
                              .v({2})
                              .str("other")
                              .v({1})
                              .kw(kChangeOfPlan)
                              .v({2})
                              .str("OTHER")
                              .v({0})
                              .end()
                              .w);
    // "other" and "OTHER" share one stored result within a compile, so the second statement does
    // not ask for the text again.
    EXPECT_EQ(calls, 1);
    const auto braced = Compile("{CHANGE_OF_PLAN \"Other\" \"Chase\"}\nEND_PLAN\n", 3, nullptr, -1, source);
    ASSERT_TRUE(braced.ok) << braced.first_error()->message;
    EXPECT_EQ(braced.words, Words().kw(kChangeOfPlan).v({2}).str("Other").v({1}).end().w);

    const auto thrown = Compile("{CHANGE_OF_PLAN \"boom\" \"x\"}\nEND_PLAN\n", 3, nullptr, -1, source);
    ASSERT_NE(thrown.first_error(), nullptr);
    // An exception from the callable does not leave compile(). It becomes an error with the code
    // "callback", and its text is kept as the message.
    EXPECT_EQ(thrown.first_error()->code, "callback");
    EXPECT_EQ(thrown.first_error()->message, "cannot read boom");

    // The text of this plan stops before the quoted behaviour name. The same fault as in a plan's
    // own source is reported, with the name of the referenced plan put in front.
    const auto broken = Compile("{CHANGE_OF_PLAN \"broken\" \"x\"}\nEND_PLAN\n", 3, nullptr, -1, source);
    ASSERT_NE(broken.first_error(), nullptr);
    EXPECT_EQ(broken.first_error()->code, "hang");
    EXPECT_EQ(broken.first_error()->message.rfind("in plan broken: the source ends while the prescan", 0),
              0u);

    // A plan that the callable does not know is asked for once.
    calls = 0;
    // The compiler is used directly here, because the two look-ups have to share one instance for
    // its memory of failed plans to count.
    CompileOptions options;
    options.dialect = 3;
    options.plan_source = source;
    ortex::cc::Compiler1999 compiler(Symbols(), options, "");
    for (int i = 0; i < 2; ++i) {
        try {
            compiler.resolve_plan_behaviour("nowhere", "x");
            // Reached only if the call above returns. It records a failure without ending the
            // test, so the count of calls is still checked.
            ADD_FAILURE();
        } catch (const ortex::cc::Thrown& t) {
            EXPECT_EQ(t.message, "This Plan file could not be opened: Data\\Plans\\nowhere.txt");
        }
    }
    EXPECT_EQ(calls, 1);
    // A name that could leave the plans folder never reaches the callable.
    EXPECT_THROW(compiler.resolve_plan_behaviour("../other", "Idle"), ortex::cc::Thrown);
    EXPECT_EQ(calls, 1);
}

// Checks the low-level helpers on their own. The cases show that '&' and ',' separate tokens, that
// a single '/' is part of one while "//" skips the rest of the line, that '{' is dropped, and that
// '}' is a token by itself.
TEST(Compile1999, Readers) {
    struct TokenCase {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a&b,c", {"a", "b", "c"}},
        {"x//y\nz", {"x", "z"}},
        {"a/b", {"a/b"}},
        {"a}b", {"a", "}", "b"}},
        {"{DO_ACTION", {"DO_ACTION"}},
        // A lone CR ends the token, and the line skip runs through the next line.
        {"a\rb c\nd", {"a", "d"}},
    };
    for (const TokenCase& c : cases) {
        // A fresh reader and a zeroed buffer for each case keep text from an earlier case out of
        // the next one.
        ortex::cc::SourceReader reader(false);
        ortex::cc::load_source_1999(reader, c.text, "t", false);
        ortex::cc::TokenBuffer buffer{};
        std::vector<std::string> tokens;
        while (!reader.at_end()) tokens.push_back(ortex::cc::Compiler1999::next_token(reader, buffer));
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }

    // Each name lies whole in its own row; rows are found case-blind.
    ortex::cc::SourceReader reader(true);
    // 31 characters is the longest name that a row accepts. LongLocalName in the fault cases shows
    // that 32 are refused.
    const std::string longest(31, 'w');
    ortex::cc::load_source_1999(reader, "DECLARE_BEHAVIOR \"" + longest + "\" DECLARE_BEHAVIOR \"Two\"\n",
                                "t", false);
    // The names are filled in by the prescan, so it has to run before the look-ups below. Rows
    // follow the order of declaration: the long name is row 0 and "Two" is row 1.
    ortex::cc::Compiler1999::prescan(reader);
    EXPECT_EQ(reader.row_text(0), longest);
    EXPECT_EQ(ortex::cc::find_behaviour(reader.names, "two"), 1);
    EXPECT_EQ(ortex::cc::find_behaviour(reader.names, std::string(31, 'W')), 0);
    EXPECT_EQ(ortex::cc::find_name(reader.names, 16000, 500, ""), 0);
    // A name must match as a whole. "tw" is only the beginning of "Two", so the search of both
    // rows gives -1.
    EXPECT_EQ(ortex::cc::find_name(reader.names, 0, 2, "tw"), -1);

    EXPECT_EQ(ortex::dialect_from_name("ortex1998"), 2);
    EXPECT_EQ(ortex::dialect_from_name("ortex"), 0);
    // Dialect names are matched with their case, unlike keywords and behaviour names. The same
    // holds for the symbol prefixes below, where "Id_x" is refused.
    EXPECT_FALSE(ortex::dialect_from_name("ORTEX1998"));
    EXPECT_TRUE(ortex::cc::is_symbol_name("BC_x"));
    EXPECT_FALSE(ortex::cc::is_symbol_name("Id_x"));
    EXPECT_EQ(ortex::cc::strip_quotes_1999("\""), "");
    // A lone quote strips to nothing, but an empty token has no byte to strip and is a Hazard. The
    // fault case BracedPlanWithoutBehaviour reaches this through a source that ends before the
    // behaviour's name.
    EXPECT_THROW(ortex::cc::strip_quotes_1999(""), ortex::cc::Hazard);
}

TEST(Compile1999, VisibleSymbols) {
    // Long names run on into their value bytes and the following rows.
    ortex::cc::SymbolRecords records = {
        {std::string(36, 'a'), 0x00434241, ""}, {std::string(36, 'b'), 0x44434241, ""}, {"tail", 1, ""}};
    // The value 0x00434241 lies in memory as 41 42 43 00. The name fills its 36 bytes with no
    // terminator, so reading goes on through "ABC" and stops at the zero byte.
    EXPECT_EQ(ortex::cc::seen_symbol_name(records, 0), std::string(36, 'a') + "ABC");
    // 0x44434241 contains no zero byte, so the reading passes through "ABCD" into the next record
    // and takes in its name, "tail", as well.
    EXPECT_EQ(ortex::cc::seen_symbol_name(records, 1), std::string(36, 'b') + "ABCDtail");
    // There are three records, so index 3 is one past the last and has to give an empty name.
    EXPECT_EQ(ortex::cc::seen_symbol_name(records, 3), "");

    OriginalSymbols many;
    // Makes id_S0 to id_S5000, each with its own number as its value. Only the first 5000 records
    // are visible: id_S4999 resolves to 4999, while id_S5000 is treated as unknown and gives
    // 0xFFFFFFFF. _5_ has no record here and still gives 5.
    for (int i = 0; i < 5001; ++i) many.records.push_back({"id_S" + std::to_string(i), i, ""});
    CompileOptions options;
    options.dialect = 3;
    EXPECT_EQ(ortex::cc::compile("{DataBlock id_S4999 id_S5000 _5_}\nEND_PLAN\n", many, options).words,
              Words().kw(kDataBlock).v({3, 4999, 0xFFFFFFFF, 5}).end().w);
}

}  // namespace

/*
 * Takes a binary plan through its stages: bytes to words with read_pbn, words to a tree of
 * statements with read_plan_nodes, and tree to text with plan_tree_text, with write_pbn leading
 * back from words to bytes. Two tables of cases cover what the two readers accept and refuse, and
 * single tests cover the details of one rule each. Inputs are put together with PlanWords and
 * PbnImage or written out as bytes, so the readers are not tested merely against the writer. Tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plantools/keywords.h"
#include "plantools/pbn.h"
#include "tests/support/ParamName.h"
#include "tools/writers/PlanWords.h"

namespace {

using ortex::tools::PlanHooks;
using ortex::tools::PlanNode;
using ortex::tools::PlanOperand;
using ortex::tools::PlanTree;
using writers::PbnImage;
using writers::PlanWords;
namespace ids = ortex::node_ids;

// One image and what reading it must give. The error text is compared on success too, where it
// must be empty.
struct PbnCase {
    const char* label;
    std::vector<uint8_t> image;
    bool ok;
    // Expected number of words, looked at when ok is true; refused images put 0 here.
    size_t words;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PbnCase.
// A failure then shows the label instead of the raw image.
void PrintTo(const PbnCase& c, std::ostream* os) {
    *os << c.label;
}

// The parameterized suite registers as Images/ReadPbn, so the plain TEST with the name ReadPbn
// further down is a suite of its own and does not clash with it.
class ReadPbn : public testing::TestWithParam<PbnCase> {};

TEST_P(ReadPbn, Reads) {
    const PbnCase& c = GetParam();
    std::vector<uint32_t> words;
    std::string error;
    EXPECT_EQ(ortex::tools::read_pbn(c.image, words, &error), c.ok);
    EXPECT_EQ(error, c.error);
    if (c.ok) {
        EXPECT_EQ(words.size(), c.words);
    }
}

// Fewer than four bytes make no header, while four zero bytes are a valid plan of no words. Bytes
// beyond the counted words are ignored, but a word cut short is not: a count of 2 needs 8 bytes,
// and "partial last word" has 4 + 3 = 7.
INSTANTIATE_TEST_SUITE_P(
    Images, ReadPbn,
    testing::Values(
        PbnCase{"empty", {}, false, 0, "Misread binary plan (no header)"},
        PbnCase{"three bytes", {1, 0, 0}, false, 0, "Misread binary plan (no header)"},
        PbnCase{"zero words", {0, 0, 0, 0}, true, 0, ""},
        PbnCase{"extra bytes ignored", PbnImage(5, {1, 2, 3, 4, 5}, 3), true, 5, ""},
        PbnCase{"header counts unwritten words", PbnImage(4, {1, 2, 3}), false, 0,
                "Misread binary plan (short file)"},
        PbnCase{"partial last word", PbnImage(2, {1}, 3), false, 0, "Misread binary plan (short file)"},
        // 4 * 0x40000001 wraps to 4 in 32 bits; the check must not let it through.
        PbnCase{"count near 2^32", PbnImage(0x40000001, {7}), false, 0, "Misread binary plan (short file)"},
        PbnCase{"count 2^32 - 1", PbnImage(0xFFFFFFFF, {7, 8}), false, 0,
                "Misread binary plan (short file)"}),
    testsupport::NameFrom<&PbnCase::label>());

TEST(ReadPbn, WordsAreLittleEndian) {
    // After the header, FF EF CD AB reads as 0xABCDEFFF and 00 00 FF FF as 0xFFFF0000, which
    // together are the END_PLAN statement.
    const std::vector<uint8_t> image = {2, 0, 0, 0, 0xFF, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0xFF, 0xFF};
    std::vector<uint32_t> words;
    ASSERT_TRUE(ortex::tools::read_pbn(image, words));
    EXPECT_EQ(words, (std::vector<uint32_t>{0xABCDEFFF, 0xFFFF0000}));
}

// The header counts all the words handed in, but writing stops after END_PLAN. Five words in,
// three of them after END_PLAN, give a header of 5 followed by two words.
TEST(WritePbn, HeaderCountsWordsAfterEndPlan) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(ortex::tools::write_pbn(PlanWords().End().words, image));
    EXPECT_EQ(image, (std::vector<uint8_t>{2, 0, 0, 0, 0xFF, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0xFF, 0xFF}));

    const std::vector<uint32_t> words = PlanWords().End().Value(1).Value(2).Value(3).words;
    ASSERT_TRUE(ortex::tools::write_pbn(words, image));
    EXPECT_EQ(image, PbnImage(5, {0xABCDEFFF, 0xFFFF0000}));
    // Such an image is refused on reading: its header promises words it lacks.
    std::vector<uint32_t> back;
    std::string error;
    EXPECT_FALSE(ortex::tools::read_pbn(image, back, &error));
    EXPECT_EQ(error, "Misread binary plan (short file)");

    // The marker is followed by an id that is not END_PLAN, so nothing may be written. The image
    // still held the earlier result, so finding it empty shows that failure clears it.
    EXPECT_FALSE(ortex::tools::write_pbn(std::vector<uint32_t>{0xABCDEFFF, 1, 0}, image));
    EXPECT_TRUE(image.empty());
}

// A long image: many statements, written and read back through the file format.
TEST(WritePbn, RoundTripsALongPlan) {
    PlanWords plan;
    for (uint32_t i = 0; i < 500; ++i) plan.Statement(ids::DO_ACTION, 2).Value(i).String("Run");
    plan.End();
    std::vector<uint8_t> image;
    ASSERT_TRUE(ortex::tools::write_pbn(plan.words, image));
    std::vector<uint32_t> words;
    ASSERT_TRUE(ortex::tools::read_pbn(image, words));
    EXPECT_EQ(words, plan.words);
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, nullptr, tree));
    // 500 statements and END_PLAN. Index 499 is the last DO_ACTION, whose first operand is its own
    // number.
    ASSERT_EQ(tree.nodes.size(), 501u);
    EXPECT_EQ(tree.nodes[499]->operands[0].value, 499);
    EXPECT_EQ(tree.nodes[499]->operands[1].text, "Run");
}

// One stream of words and what the node reader must make of it. ok and error are independent: data
// after END_PLAN leaves a message although the read succeeds.
struct NodesCase {
    const char* label;
    std::vector<uint32_t> words;
    bool ok;
    std::string error;
    // Checked on failure as well: statements completed before the fault stay in the tree.
    size_t top_level_nodes;
};

void PrintTo(const NodesCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadPlanNodes : public testing::TestWithParam<NodesCase> {};

TEST_P(ReadPlanNodes, Reads) {
    const NodesCase& c = GetParam();
    PlanTree tree;
    std::string error;
    EXPECT_EQ(ortex::tools::read_plan_nodes(c.words, nullptr, tree, &error), c.ok);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(tree.nodes.size(), c.top_level_nodes);
}

// Shared by the cases where the words run out, be it in a count, an operand, a string or before
// END_PLAN.
const char* const kEnds = "token stream ends inside a statement";

// An END_PLAN ends the plan only at top level. In "nested end plan is an operand" the Block takes
// the first one as its operand and the second closes the plan, which gives two nodes. In "no end
// plan" the SET_DEBUG is complete and is kept, yet the read fails.
INSTANTIATE_TEST_SUITE_P(
    Streams, ReadPlanNodes,
    testing::Values(
        NodesCase{"no words", {}, false, kEnds, 0},
        NodesCase{"end plan only", PlanWords().End().words, true, "", 1},
        NodesCase{"two end plans", PlanWords().End().End().words, true, "trailing data after END_PLAN", 1},
        NodesCase{
            "value at top level", {5}, false, "ERROR: No Instruction returned from plan node reader", 0},
        NodesCase{"string at top level", PlanWords().String("x").words, false,
                  "ERROR: No Instruction returned from plan node reader", 0},
        NodesCase{"no end plan", PlanWords().Statement(ids::SET_DEBUG, 1).Value(1).words, false, kEnds, 1},
        NodesCase{"marker alone", {0xABCDEFFF}, false, kEnds, 0},
        NodesCase{"no count word", {0xABCDEFFF, ids::SET_DEBUG}, false, kEnds, 0},
        NodesCase{"operands missing", PlanWords().Statement(ids::SET_DEBUG, 2).Value(1).words, false, kEnds,
                  0},
        NodesCase{"unterminated string",
                  PlanWords().Statement(ids::DO_ACTION, 1).Value(0xABCDEFFE).Value('a').words, false, kEnds,
                  0},
        NodesCase{"nested end plan is an operand", PlanWords().Statement(ids::Block, 1).End().End().words,
                  true, "", 2},
        NodesCase{"statement after failure keeps earlier",
                  PlanWords().Statement(ids::SET_TRACE, 0).Statement(ids::SET_DEBUG, 1).words, false, kEnds,
                  1}),
    testsupport::NameFrom<&NodesCase::label>());

// Of 0xFFFF8002 the node keeps the low 16 bits, 0x8002, but the reader takes operands by the low
// 15, which is 2. Reading by the kept count would run over END_PLAN.
TEST(ReadPlanNodes, CountWordKeepsBit15) {
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(
        PlanWords().Statement(ids::DECLARE_LOCAL_REALS, 0xFFFF8002).Value(1).Value(2).End().words, nullptr,
        tree));
    EXPECT_EQ(tree.nodes[0]->count, 0x8002);
    EXPECT_EQ(tree.nodes[0]->operands.size(), 2u);
    EXPECT_EQ(tree.nodes[1]->count, 0);
}

// Forty characters go in and 31 are kept. The rest must still be consumed up to the closing 0
// word, or the next operand would start in the middle of the string.
TEST(ReadPlanNodes, StringsStopAt31Characters) {
    const std::string forty(40, 'q');
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(
        PlanWords().Statement(ids::DO_ACTION, 2).String(forty).Value(9).End().words, nullptr, tree));
    const PlanNode& node = *tree.nodes[0];
    EXPECT_EQ(node.operands[0].kind, PlanOperand::String);
    EXPECT_EQ(node.operands[0].text, std::string(31, 'q'));
    EXPECT_EQ(node.operands[1].value, 9);  // the read went on past the 0 word
}

// The first operand of CHANGE_OF_PLAN turns from a string into a value, the index that the hook
// returns, and keeps the name in text. The same string in another statement is left alone.
TEST(ReadPlanNodes, ChangeOfPlanResolvesItsPlanName) {
    const std::vector<uint32_t> words = PlanWords()
                                            .Statement(ids::CHANGE_OF_PLAN, 2)
                                            .String("Human")
                                            .Value(4)
                                            .Statement(ids::DO_ACTION, 1)
                                            .String("Human")
                                            .End()
                                            .words;
    PlanHooks hooks;
    hooks.plan_index = [](const std::string& name) -> int16_t { return name == "Human" ? -7 : 0; };
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, &hooks, tree));
    EXPECT_TRUE(tree.has_change_of_plan);
    const PlanOperand& target = tree.nodes[0]->operands[0];
    EXPECT_EQ(target.kind, PlanOperand::Value);
    EXPECT_EQ(target.value, -7);  // sign-extended
    EXPECT_EQ(target.text, "Human");
    EXPECT_EQ(tree.nodes[0]->operands[1].value, 4);
    EXPECT_EQ(tree.nodes[1]->operands[0].kind, PlanOperand::String);  // other statements keep strings

    PlanTree plain;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, nullptr, plain));
    // With no hooks the index is -1, and the name is still there to be printed.
    EXPECT_EQ(plain.nodes[0]->operands[0].value, -1);
    EXPECT_EQ(plain.nodes[0]->operands[0].text, "Human");
}

// With a first operand of 0 the result is 3, the statement's own operand count; with 5 it is 1.
// The lambda uses EXPECT_TRUE because the ASSERT macros need a function that returns void.
TEST(ReadPlanNodes, InteractorParamsCount) {
    const auto read = [](uint32_t first) {
        PlanTree tree;
        tree.interactor_param_count = 99;  // reset by the reader
        EXPECT_TRUE(ortex::tools::read_plan_nodes(
            PlanWords().Statement(ids::SET_INTERACTOR_PARAM, 3).Value(first).Value(1).Value(2).End().words,
            nullptr, tree));
        return tree.interactor_param_count;
    };
    EXPECT_EQ(read(0), 3);
    EXPECT_EQ(read(5), 1);
}

// Words whose high half is 0xFEDC or 0xFEDD go to the hook with their low half and the whole word,
// and its answer becomes the value: 0xFEDC0007 gives 100 + 7 = 107. 0xFEDE0001 is passed through
// without a call, and so are all of them when there are no hooks.
TEST(ReadPlanNodes, PronounHook) {
    PlanHooks hooks;
    std::vector<std::pair<uint16_t, uint32_t>> calls;
    hooks.pronoun = [&](uint16_t low, uint32_t word) {
        calls.emplace_back(low, word);
        return 100u + low;
    };
    const std::vector<uint32_t> words = PlanWords()
                                            .Statement(ids::DO_ACTION, 3)
                                            .Value(0xFEDC0007)
                                            .Value(0xFEDD0002)
                                            .Value(0xFEDE0001)
                                            .End()
                                            .words;
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, &hooks, tree));
    EXPECT_EQ(tree.nodes[0]->operands[0].value, 107);
    EXPECT_EQ(tree.nodes[0]->operands[1].value, 102);
    EXPECT_EQ(static_cast<uint32_t>(tree.nodes[0]->operands[2].value), 0xFEDE0001u);
    EXPECT_EQ(calls, (std::vector<std::pair<uint16_t, uint32_t>>{{7, 0xFEDC0007}, {2, 0xFEDD0002}}));

    PlanTree plain;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, nullptr, plain));
    EXPECT_EQ(static_cast<uint32_t>(plain.nodes[0]->operands[0].value), 0xFEDC0007u);
}

// Blocks of one operand, each holding the next, with the value 1 in the innermost. Nested(2) is
// Block, Block, 1, END_PLAN.
std::vector<uint32_t> Nested(int depth) {
    PlanWords plan;
    for (int i = 0; i < depth; ++i) plan.Statement(ids::Block, 1);
    plan.Value(1);
    return plan.End().words;
}

// Tests both sides of the bound: exactly kMaxPlanDepth levels are read and one more is refused, as
// is a stream far beyond it.
TEST(ReadPlanNodes, NestingIsBounded) {
    PlanTree tree;
    std::string error;
    EXPECT_TRUE(ortex::tools::read_plan_nodes(Nested(ortex::tools::kMaxPlanDepth), nullptr, tree, &error))
        << error;
    EXPECT_FALSE(
        ortex::tools::read_plan_nodes(Nested(ortex::tools::kMaxPlanDepth + 1), nullptr, tree, &error));
    // The message spells out 1200, so a change to kMaxPlanDepth has to be matched here and in the
    // printer's test below.
    EXPECT_EQ(error, "statements nested deeper than 1200 levels");
    EXPECT_FALSE(ortex::tools::read_plan_nodes(Nested(100000), nullptr, tree, &error));
}

TEST(PrintPlanTree, Listing) {
    const std::vector<uint32_t> words = PlanWords()
                                            .Statement(ids::DECLARE_LOCAL_REALS, 1)
                                            .Value(3)
                                            .Statement(ids::CHANGE_OF_PLAN, 2)
                                            .String("Human")
                                            .Statement(0x123, 3)
                                            .Value(0xFEDC0007)
                                            .String("Go")
                                            .Value(0xFFFFFFFF)
                                            .End()
                                            .words;
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(words, nullptr, tree));
    // Three nodes, not four: the statement 0x123 is the second operand of CHANGE_OF_PLAN.
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(ortex::tools::plan_tree_text(*tree.nodes[0], 0), "DECLARE_LOCAL_REALS(1)\n  0x3\n");
    // The depth argument sets the indent, two spaces a level. The unresolved plan index -1 prints
    // as 0xffffffff with its name beside it, an id without a keyword prints as NODE_ and eight hex
    // digits, and 0xFEDC0007 prints as PRN:7.
    EXPECT_EQ(ortex::tools::plan_tree_text(*tree.nodes[1], 1),
              "  CHANGE_OF_PLAN(2)\n"
              "    0xffffffff /*plan Human*/\n"
              "    NODE_00000123(3)\n"
              "      PRN:7\n"
              "      \"Go\"\n"
              "      0xffffffff\n");
    EXPECT_EQ(ortex::tools::plan_tree_text(*tree.nodes[2], 2), "    END_PLAN\n");
    // print_plan_tree adds to the string it is given; the "x" must survive.
    std::string out = "x";
    ortex::tools::print_plan_tree(out, *tree.nodes[2], 0);
    EXPECT_EQ(out, "xEND_PLAN\n");
}

// The tree is built by hand because the reader refuses one this deep.
TEST(PrintPlanTree, StopsAtTheNestingBound) {
    PlanNode root;
    root.id = ids::Block;
    PlanNode* node = &root;
    // Each pass hangs a new Block under the current one and steps down to it. The pointer stays
    // valid because the node lives on the heap, owned by its operand.
    for (int i = 0; i < ortex::tools::kMaxPlanDepth + 5; ++i) {
        PlanOperand& op = node->operands.emplace_back();
        op.kind = PlanOperand::Statement;
        op.node = std::make_unique<PlanNode>();
        node = op.node.get();
        node->id = ids::Block;
    }
    const std::string text = ortex::tools::plan_tree_text(root, 0);
    EXPECT_NE(text.find("<statements nested deeper than 1200 levels>\n"), std::string::npos);
    // First and last match are the same, so the notice appears once and printing goes no deeper
    // after it.
    EXPECT_EQ(text.find("<statements"), text.rfind("<statements"));

    // The bound counts levels below the printed node, not the indent: every tree
    // the reader accepts prints in full at any starting depth.
    PlanTree tree;
    ASSERT_TRUE(ortex::tools::read_plan_nodes(Nested(ortex::tools::kMaxPlanDepth), nullptr, tree));
    const std::string indented = ortex::tools::plan_tree_text(*tree.nodes[0], 3);
    EXPECT_EQ(indented.find("<statements"), std::string::npos);
    // The value sits kMaxPlanDepth levels below a root printed at depth 3, hence two spaces for
    // each of 3 + kMaxPlanDepth levels.
    EXPECT_NE(indented.find(std::string(2 * (3 + ortex::tools::kMaxPlanDepth), ' ') + "0x1\n"),
              std::string::npos);
}

}  // namespace

// The families of plan actions and decisions, checked against the plan
// vocabulary of the sample installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plans/ObjectPlan.h"
#include "plans/PlanRegistry.h"
#include "plantools/vocabulary.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/TempDir.h"

namespace {

// Never called in these tests; it only gives entries a function address that isn't null.
void Nothing(PlanCall&) {}

// The sample installation's enum header, read back as the plan tools read it.
ortex::Vocabulary SampleVocabulary() {
    // The folder lives only as long as this function, so the header is parsed before returning.
    writers::TempDir dir;
    writers::WriteSampleEnumHeader(dir.Path());
    ortex::Vocabulary vocabulary;
    std::string error;
    EXPECT_TRUE(vocabulary.parse_header_file(dir.File(writers::kPlanEnumHeaderName), &error)) << error;
    return vocabulary;
}

TEST(PlanRegistry, EveryNameIsTheVocabularysNameOfItsNumber) {
    const ortex::Vocabulary vocabulary = SampleVocabulary();
    struct Kind {
        PlanKind kind;
        ortex::Namespace ns;
        std::span<const std::span<const PlanEntry>> families;
    };
    // Pairs each kind of entry with the vocabulary namespace that numbers it, so the same checks
    // serve both.
    for (const Kind& k : {Kind{PlanKind::Action, ortex::Namespace::Action, PlanActionFamilies()},
                          Kind{PlanKind::Decision, ortex::Namespace::Decision, PlanDecisionFamilies()}}) {
        // Counted so that an empty list of families can't pass with nothing checked.
        int entries = 0;
        for (std::span<const PlanEntry> family : k.families) {
            for (const PlanEntry& e : family) {
                ++entries;
                const std::string_view name = vocabulary.name(static_cast<uint8_t>(k.ns), e.number);
                ASSERT_FALSE(name.empty()) << e.number;
                // The vocabulary stores names with their prefix, the families without it, hence
                // the shortened form.
                EXPECT_EQ(ortex::short_name(name), e.name) << "number " << e.number;
            }
        }
        EXPECT_GT(entries, 0);
    }
}

// JoinPlanFamilies returns the faults it met, so an empty list means a clean join. The comparison
// of both conditions works in both directions: a slot that ought to be filled may not be null, and
// one meant to stay empty may not be filled.
TEST(PlanRegistry, TheFamiliesJoinWithoutFaultAndLeaveTheEmptySlotsNull) {
    std::vector<PlanFn> actions(kPlanActionCount), decisions(kPlanDecisionCount);
    EXPECT_EQ(JoinPlanFamilies(PlanActionFamilies(), PlanKind::Action, actions), std::vector<std::string>{});
    EXPECT_EQ(JoinPlanFamilies(PlanDecisionFamilies(), PlanKind::Decision, decisions),
              std::vector<std::string>{});
    for (int n = 0; n < kPlanActionCount; ++n)
        EXPECT_EQ(actions[n] == nullptr, IsEmptyPlanSlot(PlanKind::Action, n)) << n;
    for (int n = 0; n < kPlanDecisionCount; ++n) EXPECT_EQ(decisions[n] == nullptr, n == 139) << n;
}

// Each case joins a good family with a family of one faulty entry. Exactly one fault must be
// listed, with the kind, number and name in its text, and the good entry must still be in the
// table.
TEST(PlanRegistry, AFaultyFamilyIsReported) {
    constexpr PlanEntry kFirst[] = {{7, "PlaySound", &Nothing}};
    struct Case {
        PlanEntry entry;
        std::string fault;
    };
    const Case cases[] = {
        {{7, "Again", &Nothing}, "Plan action 7 (Again) fills the slot of PlaySound again."},
        {{140, "Past", &Nothing}, "Plan action 140 (Past) is outside the table."},
        {{-1, "Before", &Nothing}, "Plan action -1 (Before) is outside the table."},
        {{44, "Empty", &Nothing}, "Plan action 44 (Empty) fills a slot that stays empty."},
        {{45, "Missing", nullptr}, "Plan action 45 (Missing) has no function."},
    };
    for (const Case& c : cases) {
        // The second family is a span over the case's own entry, which outlives the join.
        const std::span<const PlanEntry> families[] = {kFirst, std::span<const PlanEntry>(&c.entry, 1)};
        std::vector<PlanFn> table(kPlanActionCount);
        EXPECT_EQ(JoinPlanFamilies(families, PlanKind::Action, table), std::vector<std::string>{c.fault});
        EXPECT_EQ(table[7], &Nothing);
        // In the case named Empty this shows that a refused entry isn't stored.
        EXPECT_EQ(table[44], nullptr);
    }
    // The compile-time check of one family's table says the same.
    constexpr PlanEntry kTwice[] = {{7, "A", &Nothing}, {7, "B", &Nothing}};
    // Number 139 is the last slot: actions may fill it, but for decisions it is the one that stays
    // empty.
    constexpr PlanEntry kEmptySlot[] = {{139, "A", &Nothing}};
    static_assert(!IsValidPlanTable(kTwice, PlanKind::Action));
    static_assert(IsValidPlanTable(kEmptySlot, PlanKind::Action));
    static_assert(!IsValidPlanTable(kEmptySlot, PlanKind::Decision));
}

// The cast keeps all 32 bits, so a word such as 0xFEDC0010 is stored as a negative number and can
// be taken apart again.
PlanOperand Word(uint32_t w) {
    PlanOperand o;
    o.value = static_cast<int32_t>(w);
    return o;
}

TEST(PlanCall, OperandsResolveTheirSpecialWords) {
    // Becomes the data block further down; its only operand, 250, is then argument 1, because
    // arguments are counted from 1.
    PlanInstruction block;
    block.operands.push_back(Word(250));
    PlanInstruction in;
    in.operands.push_back(Word(89));
    in.operands.push_back(Word(kPlanMessageData));
    in.operands.push_back(Word(0xFEDC0010));
    in.operands.push_back(Word(0x3FC00000));  // 1.5f
    in.operands.push_back(Word(0x12340005));
    PlanOperand text;
    text.kind = PlanOperand::String;
    text.text = "Human";
    in.operands.push_back(std::move(text));
    // The table is global, so the old entry is kept and put back once the operands have been read.
    // Slot 16 is the low half, 0x10, of the pronoun word 0xFEDC0010.
    const GlobalValueFn saved = GlobalValueTable[16];
    // Returns more than 16 bits on purpose: Object must keep only the low half of 0x70003, which
    // is 3.
    GlobalValueTable[16] = [](EngineObject*, const PlanInstruction*) { return int32_t(0x70003); };

    int16_t choice = 4;
    PlanCall call(nullptr, in, nullptr, &choice, 77);
    EXPECT_EQ(call.Number(), 89);
    EXPECT_EQ(call.Count(), 6);
    EXPECT_EQ(call.Int(1), static_cast<int32_t>(kPlanMessageData));
    // Int gives the special word as it stands, while Data and Object replace it with the call's
    // message data, 77.
    EXPECT_EQ(call.Data(1), 77);
    EXPECT_EQ(call.Object(1), 77);
    EXPECT_EQ(call.Object(2), 3);  // the pronoun's low 16 bits
    EXPECT_EQ(call.Object(4), 5);
    EXPECT_FLOAT_EQ(call.Bits(3), 1.5f);
    EXPECT_EQ(call.Short(4), 5);
    // The range is tested on the full value 0x12340005, not on its low half, so nothing is
    // returned although Short gives 5.
    EXPECT_EQ(call.IntIn(4, 0, 10), std::nullopt);
    EXPECT_EQ(call.IntIn(0, 0, 139), 89);
    // An operand beyond the last gives no value here, but 0 from Int, so only IntIn tells a
    // missing operand from a real zero.
    EXPECT_EQ(call.IntIn(9, 0, 139), std::nullopt);
    EXPECT_EQ(call.Int(9), 0);
    EXPECT_STREQ(call.Text(5), "Human");
    // An operand that isn't a string reads as empty text, not as a null pointer.
    EXPECT_STREQ(call.Text(4), "");
    EXPECT_EQ(call.Argument(1), 0);  // operand 1 is no data block
    EXPECT_EQ(call.Owner(), nullptr);
    EXPECT_EQ(call.Choice(), 4);
    // The choice is written through the pointer given to the constructor, so the caller's variable
    // changes at once.
    call.Choose(2);
    EXPECT_EQ(choice, 2);

    // A nested instruction is read as arguments only when it is a data block.
    in.operands[1].kind = PlanOperand::Statement;
    in.operands[1].node = std::make_unique<PlanInstruction>(std::move(block));
    in.operands[1].node->id = 0x40000000;  // a Block
    EXPECT_EQ(call.DataBlock(), nullptr);
    EXPECT_EQ(call.Argument(1), 0);
    in.operands[1].node->id = 0x20000000;
    EXPECT_EQ(call.DataBlock(), in.operands[1].node.get());
    EXPECT_EQ(call.Argument(1), 250);
    EXPECT_EQ(call.Argument(2), 0);
    GlobalValueTable[16] = saved;

    EXPECT_EQ(call.BubbleA(), -1);  // no interactor
    EXPECT_FALSE(call.IsMessageForm());
    MsgInteractor message;
    message.messageId = 12;
    message.senderId = 3;
    PlanCall fromMessage(&message, in, nullptr, nullptr, 0);
    EXPECT_TRUE(fromMessage.IsMessageForm());
    EXPECT_EQ(fromMessage.Sender(), 3);
    // A message has a sender but no second bubble, so this is -1 as it is without an interactor.
    EXPECT_EQ(fromMessage.BubbleB(), -1);

    // An action has no choice to write.
    PlanCall action(nullptr, in, nullptr, nullptr, 0);
    // With a null choice pointer this must do nothing; the same pointer is what marks a call as an
    // action.
    action.Choose(1);
    EXPECT_FALSE(action.IsDecision());
}

}  // namespace

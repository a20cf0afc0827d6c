/*
 * Compiles short plan sources and checks the lint warnings that come back as formatted lines of
 * text. The first three tests are tables: a row's source goes through Compile with a dialect
 * number and the lint switched on, Formatted turns the result into lines, and these are held
 * against the row's literal text. Dialects 0 and 1 are checked for single messages and then for
 * whole ordered lists, dialects 2 and 3 for whole lists with the lint on and off. The last test
 * pins down what the lint must leave alone: the compiled words, the pbn result and the ok flag.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/plantools/CompileFixture.h"

namespace {

using plantest::Compile;
using plantest::Formatted;

// Compares whole lines, so the position prefix, the severity, the wording and the bracketed tag
// must all match. Rewording a message, even by a comma, means changing its rows here too.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Builds the tail of a failure message. Each line starts with a line break and an indent, so the
// list stands apart from the source printed before it, and an empty list adds nothing.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// Each check from a source made for it, in both 1996 dialects unless noted.
TEST(PlanLint, EachCheckFires) {
    struct Case {
        std::string source;
        std::string expected;
        // Chooses whether the row runs in dialect 0, as the next flag does for dialect 1. A row
        // that gives only source and message runs in both; the 42-byte token is the one row that
        // turns dialect 1 off, because there a token that long gets a different message.
        bool plain = true;
        bool faithful = true;
    };
    // The round brackets matter: with braces this would be a two-character string instead of 36
    // digits. The rows build their token lengths from it: 36 bytes alone, and 1 + 36 + 5 = 42
    // bytes with digits added at both ends. The string row reaches 36 as well, from 34 letters and
    // two quotes.
    const std::string ones36(36, '1');
    // The counts are chosen so that one check can be seen at work. DO_ACTION 1 with id_ACT_Jump
    // and 7 leaves the 7 over, hence the stray value; DO_ACTION 3 with the same two words takes
    // END_PLAN as its third child; DO_ACTION 5 finds no five words to take. 0x10003 is 65539,
    // whose low 15 bits are 3, matching the three words after it, so that only the size of the
    // count is at issue.
    const Case cases[] = {
        {"Declare_Behavior 2 id_BEH_Foo \"x\" END_PLAN",
         "plan:1: warning: 'Declare_Behavior' declares a behaviour in the prescan but emits no node "
         "(keywords are "
         "case-sensitive) [keyword-case]"},
        {"Declare_Behavior 2 id_BEH_Foo \"x\" END_PLAN",
         "plan:1: warning: 'Declare_Behavior' is not a keyword (keywords are case-sensitive: "
         "DECLARE_BEHAVIOR); the "
         "word is dropped but still shifts the positional counters [keyword-case]"},
        {"declare_local_reals id_MSG_Hello END_PLAN",
         "plan:1: warning: 'declare_local_reals' declares local reals in the prescan but is not a keyword "
         "for the "
         "code generator [keyword-case]"},
        {"declare_local_reals id_MSG_Hello END_PLAN",
         "plan:1: warning: local-real count 'id_MSG_Hello' is not a number: the prescan keeps the previous "
         "count "
         "(-1) [locals-count]"},
        {"ID_MSG_Hello END_PLAN",
         "plan:1: warning: 'ID_MSG_Hello' is dropped: the identifier prefixes id, _, A_, AA_ are "
         "case-sensitive "
         "[dropped-word]"},
        {"a_b END_PLAN",
         "plan:1: warning: 'a_b' is dropped: the identifier prefixes id, _, A_, AA_ are case-sensitive "
         "[dropped-word]"},
        {"hello END_PLAN",
         "plan:1: warning: unknown word 'hello' is dropped (emits nothing but shifts the positional "
         "counters) "
         "[dropped-word]"},
        {"{ END_PLAN }", "plan:1: warning: '}' has no meaning to the compiler and is dropped [dropped-word]"},
        {"DO_ACTION 2 id_ACT_Jump \"" + std::string(34, 's') + "\" END_PLAN",
         "plan:1: warning: string token of 36 bytes; the 1996 compiler crashes on string tokens of 40 bytes "
         "or "
         "more [long-string]"},
        {"DO_ACTION 2 id_ACT_Jump " + ones36 + " END_PLAN",
         "plan:1: warning: token of 36 bytes; the 1996 compiler's token buffers are 40 bytes (tokens of 44+ "
         "bytes "
         "crash it) [long-token]"},
        {"DO_ACTION 2 id_ACT_Jump 1" + ones36 + "11111 END_PLAN",
         "plan:1: warning: token of 42 bytes; the 1996 compiler's token buffers are 40 bytes (tokens of 44+ "
         "bytes "
         "crash it) [long-token]",
         true, false},
        {"DO_ACTION 2 id_ACT_Jump 12abc END_PLAN",
         "plan:1: warning: '12abc' is read as 0xC (trailing characters ignored) [number]"},
        {"DO_ACTION 2 id_ACT_Jump 0x1.5 END_PLAN",
         "plan:1: warning: '0x1.5' mixes hex with other characters; only the leading hex digits count "
         "[number]"},
        {"DO_ACTION 1 id_ACT_Jump 7 END_PLAN",
         "plan:1: warning: stray value '7' at the top level: a count is too small [structure]"},
        {"DO_ACTION 1 id_ACT_Jump \"s\" END_PLAN",
         "plan:1: warning: stray string '\"s\"' at the top level: a count is too small [structure]"},
        {"DO_ACTION 1 id_ACT_Jump", "plan: warning: missing END_PLAN [end-plan]"},
        {"DO_ACTION 3 id_ACT_Jump 7 END_PLAN",
         "plan:1: warning: END_PLAN is read as a child of DO_ACTION: a count is too large [count]"},
        {"DO_ACTION 3 id_ACT_Jump 7 END_PLAN",
         "plan: warning: END_PLAN is consumed inside a statement (a count is too large) [end-plan]"},
        {"DO_ACTION 5 id_ACT_Jump END_PLAN",
         "plan:1: warning: DO_ACTION count 5 runs past the end of the plan [count]"},
        {"DO_ACTION 3.0 id_ACT_Jump END_PLAN",
         "plan:1: warning: the count of DO_ACTION is '3.0', not an integer literal (it compiles to "
         "0x40400000) "
         "[count]"},
        {"DO_ACTION _BROADCAST_ END_PLAN",
         "plan:1: warning: the count of DO_ACTION is '_BROADCAST_', not an integer literal (it compiles to "
         "0xFFFF) "
         "[count]"},
        {"DO_ACTION 0x10003 id_ACT_Jump 1 2 END_PLAN",
         "plan:1: warning: the count of DO_ACTION is 65539: the game reads only the low 15 bits [count]"},
        {"CHANGE_TO_BEHAVIOR 1 { \"Home\" END_PLAN",
         "plan:1: warning: CHANGE_TO_BEHAVIOR's behaviour name was emitted as a string, not resolved: the "
         "name must "
         "be the second token after the keyword [beh-ref]"},
        {"CHANGE_OF_PLAN 2 \"P\" { \"Home\" END_PLAN",
         "plan:1: warning: CHANGE_OF_PLAN's behaviour name was emitted as a string, not resolved: it must be "
         "the "
         "third token after the keyword [beh-ref]"},
        {"DECLARE_BEHAVIOR 2 id_MSG_Hello \"B\" END_PLAN",
         "plan:1: warning: DECLARE_BEHAVIOR: behaviour type slot holds id_MSG_Hello from ID_MSG (expected "
         "Behavior_IDs); it compiles to that enum's number [namespace]"},
        {"DO_ACTION 1 id_DEC_Near END_PLAN",
         "plan:1: warning: DO_ACTION: action id slot holds id_DEC_Near from DecisionFunctionIDs (expected "
         "ActionFunctionIDs); it compiles to that enum's number [namespace]"},
        {"DO_ACTION 1 id_ACT_Jump\rskipped\nEND_PLAN\rx\n",
         "plan:1: warning: bare CR (not followed by LF): the original skips the rest of the next line "
         "[bare-cr]"},
        {"END_PLAN\n// done",
         "plan:2: warning: the file ends in a comment without a newline: the original reads past the end of "
         "the "
         "source looking for one [eof-comment]"},
    };
    for (const auto& c : cases) {
        for (const uint8_t dialect : {0, 1}) {
            // Skips a dialect the row has opted out of, so a message that differs between the two
            // can still have a row for one of them.
            if ((dialect == 0 && !c.plain) || (dialect == 1 && !c.faithful)) continue;
            const auto lines = Formatted(Compile(c.source, dialect, true));
            // Looks for one line among possibly several, because a source may break more than one
            // rule: the Declare_Behavior source and DO_ACTION 3 each have two rows, one for each
            // of their warnings. The dialect is cast to int since a uint8_t would print as a
            // character.
            EXPECT_TRUE(Contains(lines, c.expected))
                << "dialect " << int(dialect) << ": " << c.source << Joined(lines);
        }
    }
}

// Complements EachCheckFires, which would not notice an extra, repeated or misplaced line. Here a
// row holds the complete list for one dialect, and an empty list means the source must draw no
// message at all.
TEST(PlanLint, ExactListsAndOrder) {
    struct Case {
        uint8_t dialect;
        std::string source;
        std::vector<std::string> expected;
    };
    // In the first row the count 3.0 compiles to 0x40400000, whose low 15 bits are 0. The
    // statement therefore takes no children, and id_ACT_Jump is reported as a stray value besides
    // the note on the count. In the second row 0x8001 has low 15 bits of 1, which fits its single
    // child, and it draws no note, unlike 0x10003 in the table above.
    const Case cases[] = {
        {0,
         "DO_ACTION 3.0 id_ACT_Jump END_PLAN",
         {"plan:1: warning: the count of DO_ACTION is '3.0', not an integer literal (it compiles to "
          "0x40400000) "
          "[count]",
          "plan:1: warning: stray value 'id_ACT_Jump' at the top level: a count is too small [structure]"}},
        // Integer literals that draw no count note.
        {0, "DO_ACTION _1_ id_ACT_Jump DO_ACTION 0x8001 id_ACT_Jump DO_ACTION 1 0xFF END_PLAN", {}},
        // A pronoun fits every slot.
        {0, "DECLARE_BEHAVIOR 2 id_PRN_Ball \"B\" END_PLAN", {}},
        // The no-end error stays in front of the sorted warnings.
        {0,
         "DO_ACTION 1 id_ACT_Jump",
         {"plan: error [write/no-end]: no END_PLAN (0xFFFF0000) in output; the original WritePbn would "
          "overrun its "
          "buffer",
          "plan: warning: missing END_PLAN [end-plan]"}},
        // The compiler's faithful warnings and the lint's merge by position, -1 first.
        {1,
         "DO_ACTION 1 id_ACT_Jump END_PLAN 7 // c",
         {"plan:1: warning: 1 dwords after END_PLAN are counted in the PBN header but not written: the "
          "game's "
          "loader would read past the end of the file [ortex1996-after-end]",
          "plan:1: warning: the last line has no line end (a comment or bare CR on it): the original reads "
          "past the "
          "end of the source into its buffer's stale contents (output unaffected; error positions near the "
          "end "
          "come from those bytes) [ortex1996-read-past-end]",
          "plan:1: warning: the file ends in a comment without a newline: the original reads past the end of "
          "the "
          "source looking for one [eof-comment]"}},
        // Two bare CRs give one note; a 41-byte word is the compiler's own warning when faithful.
        {1,
         "1" + std::string(40, '1') + " END_PLAN\r\r",
         {"plan:1: warning: token of 41 bytes overwrites the original's exception chain: an error later in "
          "this "
          "file would crash the game [ortex1996-long-token]",
          "plan:1: warning: stray value '" + std::string(41, '1') +
              "' at the top level: a count is too small [structure]",
          "plan:1: warning: bare CR (not followed by LF): the original skips the rest of the next line "
          "[bare-cr]",
          "plan:1: warning: the last line has no line end (a comment or bare CR on it): the original reads "
          "past the "
          "end of the source into its buffer's stale contents (output unaffected; error positions near the "
          "end "
          "come from those bytes) [ortex1996-read-past-end]"}},
    };
    for (const auto& c : cases) {
        const auto lines = Formatted(Compile(c.source, c.dialect, true));
        // Vector equality checks the number of lines, their order and their text in one step, so a
        // change in how warnings are sorted fails here even if each message is still present.
        EXPECT_EQ(lines, c.expected) << c.source << Joined(lines);
    }
}

// The later dialects keep no token records: the lint checks the counts alone,
// with the messages of the 1996 dialects but no line, and only when it is on.
TEST(PlanLint, TheLaterDialectsCheckTheCountsAlone) {
    struct Case {
        std::string source;
        std::vector<std::string> expected;
        // A row runs in both later dialects unless it names its own list, as the
        // SET_AGENDA_ITEM_PARAM row does to run in dialect 3 alone.
        std::vector<uint8_t> dialects = {2, 3};
    };
    // Messages quote either the full count or the masked one. 2147483647 is 0x7FFFFFFF, and its
    // low 15 bits are 32767, so the first GLOBAL_INTERACTORS line says 32767 and the second gives
    // the full number. 65538 masks to 2, which fits the two words after it and leaves only the
    // note on size. The braced row writes no counts and must stay silent.
    const Case cases[] = {
        {"DO_ACTION 0x10003 id_ACT_Jump 1 2 END_PLAN",
         {"plan: warning: the count of DO_ACTION is 65539: the game reads only the low 15 bits [count]"}},
        {"SET_AGENDA_ITEM_PARAM 65538 1 2 END_PLAN",
         {"plan: warning: the count of SET_AGENDA_ITEM_PARAM is 65538: the game reads only the low 15 bits "
          "[count]"},
         {3}},
        {"DO_ACTION 1 id_ACT_Jump 7 END_PLAN",
         {"plan: warning: stray value at the top level: a count is too small [structure]"}},
        {"DO_ACTION 5 id_ACT_Jump END_PLAN",
         {"plan: warning: DO_ACTION count 5 runs past the end of the plan [count]",
          "plan: warning: END_PLAN is read as a child of DO_ACTION: a count is too large [count]",
          "plan: warning: END_PLAN is consumed inside a statement (a count is too large) [end-plan]"}},
        {"GLOBAL_INTERACTORS 2147483647 END_PLAN",
         {"plan: warning: GLOBAL_INTERACTORS count 32767 runs past the end of the plan [count]",
          "plan: warning: the count of GLOBAL_INTERACTORS is 2147483647: the game reads only the low 15 bits "
          "[count]",
          "plan: warning: END_PLAN is read as a child of GLOBAL_INTERACTORS: a count is too large [count]",
          "plan: warning: END_PLAN is consumed inside a statement (a count is too large) [end-plan]"}},
        {"{Block {DO_ACTION id_ACT_Jump 1} {DO_ACTION id_ACT_Jump}}\nEND_PLAN\n", {}},
    };
    for (const auto& c : cases) {
        for (const uint8_t dialect : c.dialects) {
            const auto lines = Formatted(Compile(c.source, dialect, true));
            EXPECT_EQ(lines, c.expected) << "dialect " << int(dialect) << ": " << c.source << Joined(lines);
            // The same source with the lint off must give nothing, which shows that the lines
            // expected above come from the lint and not from the compiler's own checks.
            EXPECT_EQ(Formatted(Compile(c.source, dialect, false)), std::vector<std::string>{}) << c.source;
        }
    }
}

// Guards against false alarms on a full plan, and against the lint changing what it looks at: both
// runs compile the same text and differ only in the lint switch.
TEST(PlanLint, CleanPlansAreSilentAndLintLeavesTheWords) {
    const auto keeper = plantest::PlanText("keeper.txt");
    for (const uint8_t dialect : {0, 1}) {
        const auto with = Compile(keeper, dialect, true);
        const auto without = Compile(keeper, dialect, false);
        EXPECT_TRUE(with.ok);
        EXPECT_TRUE(with.diagnostics.empty()) << Joined(Formatted(with));
        // Compares the compiled words and the pbn form separately, so a difference in either one
        // is reported by itself.
        EXPECT_EQ(with.words, without.words);
        EXPECT_EQ(with.pbn, without.pbn);
    }
    // Warnings never change ok unless asked to.
    const auto noisy = Compile("hello END_PLAN", 0, true);
    EXPECT_TRUE(noisy.ok);
    // Exactly one warning for one unknown word. Without this, the check on ok would also pass if
    // the lint had not run at all.
    EXPECT_EQ(noisy.diagnostics.size(), 1u);
}

}  // namespace

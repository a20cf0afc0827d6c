/*
 * Pins the keyword tables, the special names and the dialect and node id lookups to exact
 * contents. One list holds the expected row of each keyword in two tables, and the tests walk it
 * to check table order and the way from an id back to a name. The table for dialect 2 is derived
 * from the one for dialect 3 instead of being listed again. A keyword added or moved in a table
 * needs its row numbers changed here as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "plantools/dialects.h"
#include "plantools/keywords.h"

namespace {

using ortex::cc::KeywordRow;

TEST(Dialects, Names) {
    EXPECT_STREQ(ortex::dialect_name(0), "ortex");
    EXPECT_STREQ(ortex::dialect_name(1), "ortex1996");
    EXPECT_STREQ(ortex::dialect_name(2), "ortex1998");
    EXPECT_STREQ(ortex::dialect_name(3), "ortex1999");
    EXPECT_STREQ(ortex::dialect_name(4), "ortex");
    EXPECT_STREQ(ortex::dialect_name(255), "ortex");
}

// Every keyword with its node id and its row (from 1) in the 1996 and 1999 tables; 0 means absent.
struct KeywordCase {
    const char* name;
    uint32_t id;
    int row_1996;
    int row_1999;
};

// Holds 29 names but 28 distinct ids, since two names share 0x50002. Two entries have 0 in the
// 1996 column and seven in the 1999 column, which gives the 27 and 22 rows asserted below.
const KeywordCase kKeywords[] = {
    {"SET_COLLISION_INTERACTOR", 0x30000, 1, 1},
    {"SET_MESSAGE_INTERACTOR", 0x50000, 2, 2},
    {"SET_LOC_COLLISION_INTERACTOR", 0x30001, 3, 0},
    {"SET_NET_COLLISION_INTERACTOR", 0x50002, 4, 0},
    {"SET_LOC_MESSAGE_INTERACTOR", 0x50001, 5, 0},
    {"SET_NET_MESSAGE_INTERACTOR", 0x50002, 6, 0},
    {"ADD_AGENDA_ITEM", 0x1A0001, 7, 3},
    {"REMOVE_AGENDA_ITEM", 0x1A0003, 8, 4},
    {"SET_AGENDA_ITEM_PARAM", 0x1A0004, 0, 5},
    {"SET_TIMEOUTMSG", 0x1A0002, 9, 6},
    {"GLOBAL_INTERACTORS", 0x1B0000, 10, 7},
    {"CHANGE_OF_PLAN", 0x160000, 11, 8},
    {"CHANGE_TO_BEHAVIOR", 0x70002, 12, 9},
    {"CHANGE_TO_NEW_BEHAVIOR", 0x70005, 0, 10},
    {"DECLARE_BEHAVIOR", 0x70000, 13, 11},
    {"DECLARE_LOCAL_REALS", 0x160001, 14, 12},
    {"SET_BEHAVIOR_PARAM", 0x70003, 15, 13},
    {"SET_INTERACTOR_PARAM", 0x180001, 16, 14},
    {"DO_ACTION", 0x180000, 17, 15},
    {"DO_LOCAL_ACTION", 0x180002, 18, 0},
    {"DO_NET_ACTION", 0x180003, 19, 0},
    {"DECIDE_BY_AMONG", 0x170000, 20, 16},
    {"DECIDE_BY_WITH_AMONG", 0x170001, 21, 0},
    {"SET_DEBUG", 0x60001, 22, 17},
    {"SET_TRACE", 0x60002, 23, 18},
    {"Enable", 0x80000000, 24, 19},
    {"Block", 0x40000000, 25, 20},
    {"DataBlock", 0x20000000, 26, 21},
    {"END_PLAN", 0xFFFF0000, 27, 22},
};

// Rows count from 1, so row must not be 0; the caller skips absent keywords first. A failed
// ASSERT_LE returns from this helper alone, before the index goes out of range, and the calling
// loop goes on.
void ExpectRow(const std::vector<KeywordRow>& table, int row, const KeywordCase& k) {
    ASSERT_LE(row, static_cast<int>(table.size()));
    EXPECT_STREQ(table[row - 1].name, k.name) << "row " << row;
    EXPECT_EQ(table[row - 1].node_id, k.id) << k.name;
}

TEST(Keywords, TablesHoldEveryRowInOrder) {
    const auto& t1996 = ortex::cc::keywords_1996();
    const auto& t1999 = ortex::cc::keywords_for(3);
    const auto& t1998 = ortex::cc::keywords_for(2);
    // Exact sizes matter because the loop below looks only at listed rows and would not notice an
    // extra one at the end.
    ASSERT_EQ(t1996.size(), 27u);
    ASSERT_EQ(t1999.size(), 22u);
    ASSERT_EQ(t1998.size(), 21u);
    for (const KeywordCase& k : kKeywords) {
        if (k.row_1996) ExpectRow(t1996, k.row_1996, k);
        if (k.row_1999) ExpectRow(t1999, k.row_1999, k);
    }
    // Dialect 2 is the 1999 table without SET_AGENDA_ITEM_PARAM, order kept.
    std::vector<std::string> expected_1998;
    for (const KeywordRow& row : t1999) {
        if (std::strcmp(row.name, "SET_AGENDA_ITEM_PARAM") != 0) expected_1998.push_back(row.name);
    }
    std::vector<std::string> got_1998;
    for (const KeywordRow& row : t1998) got_1998.push_back(row.name);
    EXPECT_EQ(got_1998, expected_1998);
    EXPECT_STREQ(t1999[4].name, "SET_AGENDA_ITEM_PARAM");
}

TEST(Keywords, OtherDialectsSelectThe1996Table) {
    for (int dialect : {0, 1, 4, 200, 255}) {
        // Compares addresses, so these dialects must return the very same table object, not an
        // equal copy.
        EXPECT_EQ(&ortex::cc::keywords_for(static_cast<uint8_t>(dialect)), &ortex::cc::keywords_1996())
            << dialect;
    }
}

TEST(Keywords, NodeIdNamesMapBackExceptTheSharedId) {
    std::set<uint32_t> ids;
    for (const KeywordCase& k : kKeywords) {
        ids.insert(k.id);
        // Both names with 0x50002 must map back to the later row, so SET_NET_COLLISION_INTERACTOR
        // does not survive a round trip through its id.
        const char* expected = k.id == 0x50002 ? "SET_NET_MESSAGE_INTERACTOR" : k.name;
        EXPECT_STREQ(ortex::node_id_name(k.id), expected) << k.name;
    }
    EXPECT_EQ(ids.size(), 28u);
    EXPECT_EQ(ortex::node_id_name(0x30002), nullptr);
    EXPECT_EQ(ortex::node_id_name(0), nullptr);
    EXPECT_EQ(ortex::node_id_name(0xABCDEFFF), nullptr);
}

TEST(Keywords, SpecialNames) {
    const auto& names = ortex::cc::special_names();
    // Six fixed names followed by _0_ to _50_ make 6 + 51 = 57, so the name for n sits at index 6
    // + n.
    ASSERT_EQ(names.size(), 57u);
    const std::pair<const char*, uint32_t> fixed[] = {
        {"_BROADCAST_", 0xFFFF},        {"_STRAIGHTAHEAD_", 0xABCDABCD}, {"_TEMPORARILY_", 0xABCDABCC},
        {"_MESSAGE_DATA_", 0xABCDABCE}, {"_NO_BEH_CHANGE_", 0xABCDABCB}, {"_PREVIOUS_BEH_", 0xABCDABCA},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(names[i].name, fixed[i].first);
        EXPECT_EQ(names[i].value, fixed[i].second);
    }
    EXPECT_EQ(names[6].name, "_0_");
    EXPECT_EQ(names[6 + 7].name, "_7_");
    EXPECT_EQ(names[6 + 7].value, 7u);
    EXPECT_EQ(names.back().name, "_50_");
    EXPECT_EQ(names.back().value, 50u);
}

}  // namespace

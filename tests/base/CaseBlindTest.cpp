/*
 * Runs one table of string pairs through both the case-blind ordering and the case-blind equality,
 * so each row pins the two together.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/CaseBlind.h"

namespace {

TEST(CaseBlind, CompareFoldsOnlyAsciiLetters) {
    struct Case {
        std::string a, b;
        int order;
    };
    const Case cases[] = {
        {"enumIDs.h", "ENUMIDS.H", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"_", "a", -1},  // '_' (95) against 'a' (97)
        {"ab", "a", 1},
        {"", "", 0},
        {"\xC4", "\xE4", -1},  // not folded, compared unsigned
        {"Sndfiles.lst", "SndFiles.LST", 0},
        {std::string("ab\0c", 4), "AB", 0},  // a text ends at its first NUL
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.order) << c.a << " / " << c.b;
        // Order 0 alone is not equality: "ab\0c" orders as 0 against "AB", but sizes 4 and 2 make
        // the pair unequal.
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.order == 0 && c.a.size() == c.b.size()) << c.a << " / " << c.b;
    }
}

}  // namespace

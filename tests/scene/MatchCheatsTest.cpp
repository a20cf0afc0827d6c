/*
 * Types characters into the cheat matcher and checks when a word completes and that the match's
 * award flag 5 is then set. Recent keys sit in a ring shared by all calls, so SetUp empties it
 * before a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/Match.h"
#include "scene/MatchCheats.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

class MatchCheatsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClearCheatRing();
    }
    // Types the keys; gives how many of them completed a word.
    static int Type(const std::string& keys) {
        int matched = 0;
        // The cast keeps characters above 127 from turning into negative key codes.
        for (char c : keys) matched += MatchCheatWords(static_cast<unsigned char>(c));
        return matched;
    }
};

TEST_F(MatchCheatsTest, WordsMatchOnlyAsTheNewestKeys) {
    MakeScene();
    struct Case {
        const char* name;
        std::string keys;
        int matches;
    };
    const Case cases[] = {
        {"the word alone", "GILDED", 1},
        {"inside a longer run", "XQ7GILDEDZZ", 1},
        {"split by other keys", "GILXDED", 0},
        {"Enter in the middle", "GIL\rDED", 0},
        {"word, Enter, word", "GILDED\rGILDED", 2},
        {"twice in a row: the ring is cleared after a match", "GILDEDGILDED", 2},
        {"a word across the clear", "GILDEDED", 1},
        {"lower case is another key", "gilded", 0},
    };
    for (const Case& c : cases) {
        // Keys and flags from the case before would otherwise count here: a leftover "GIL" could
        // complete a word early.
        ClearCheatRing();
        TheMatch()->ClearAwardFlags();
        EXPECT_EQ(Type(c.keys), c.matches) << c.name;
        EXPECT_EQ(TheMatch()->GetAwardFlag(5), c.matches ? 1 : 0) << c.name;
    }
}

TEST_F(MatchCheatsTest, LongestWordFitsTheRing) {
    MakeScene();
    EXPECT_EQ(Type(std::string(40, 'Q') + "GILDED"), 1);
}

TEST(DebugCheatLabels, FollowTheWordTable) {
    // The two tables are matched by index, so an entry added to one needs its partner at the same
    // place in the other.
    for (int i = 0; i < kCheatWordCount; ++i)
        EXPECT_EQ(DebugCheatLabelTable[i].action, CheatWordTable[i].action) << i;
}

}  // namespace

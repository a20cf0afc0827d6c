/*
 * Feeds sound list text to a SoundList, from memory through ListOf or from a file on disk, and
 * checks the table that results. The parameterised cases check how neighbouring lines of one group
 * become a run, held as a first index and a count. The other tests cover an entry's fields, the
 * choice among a group's variants and the opening of the file.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/audio/SoundList.h"
#include "tests/app/audio/AudioFixture.h"

namespace {

using audiotest::AudioTest;

// Reads list text line by line as the file reader does (line ends are dropped).
SoundList ListOf(const std::string& text) {
    SoundList list;
    std::istringstream in(text);
    list.ReadLines([&in](std::string& line) {
        // False ends the list. A last line without a line end is still delivered, since getline
        // fails only when it has extracted nothing.
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    });
    return list;
}

struct GroupRun {
    int group, first, count;
};

struct ListCase {
    const char* name;
    const char* text;
    int sounds;
    std::vector<GroupRun> runs;  // every other group has no sound
};

class SoundListRuns : public ::testing::TestWithParam<ListCase> {};

TEST_P(SoundListRuns, GroupsAreRunsOfTheList) {
    const ListCase& c = GetParam();
    SoundList list = ListOf(c.text);
    ASSERT_EQ(list.Count(), c.sounds);
    // Goes through all groups, not just the expected ones, so a run that should not exist fails
    // too. For a group without sounds only the first index is checked, not the count.
    for (int g = 0; g < kSoundGroupCount; ++g) {
        int first = kNoSoundInGroup, count = 0;
        for (const GroupRun& r : c.runs) {
            if (r.group == g) {
                first = r.first;
                count = r.count;
            }
        }
        EXPECT_EQ(list.firstSound[g], first) << "group " << g;
        if (first != kNoSoundInGroup) {
            EXPECT_EQ(list.soundCount[g], count) << "group " << g;
        }
    }
}

// The first line is a header whose number does not set the count: "9 header" is followed by two
// sounds and gives 2. In TwoRuns, A and B have indices 0 and 1, hence {3, 0, 2}, and C opens group
// 5 at index 2.
const ListCase kListCases[] = {
    {"TwoRuns", "2 x\nA 1 3\nB 1 3\nC 1 5\n", 3, {{3, 0, 2}, {5, 2, 1}}},
    {"CommentsAndEmptyNamesAreSkipped", "9 header\n# a comment\nA 10 0 1\n   \nB 10 0\n", 2, {{0, 0, 2}}},
    // Sounds of no group count towards the run they stand in.
    {"BackgroundAndMenuSoundsJoinTheRun", "1 x\nA 1 2\nL 1 666\nM 1 777\nB 1 4\n", 4, {{2, 0, 3}, {4, 3, 1}}},
    // A group split in two keeps only its later run.
    {"SplitGroupKeepsItsLaterRun", "1 x\nA 1 1\nB 1 2\nC 1 1\nD 1 1\n", 4, {{1, 2, 2}, {2, 1, 1}}},
    {"GroupsOutsideZeroToFourteenFormNoRun", "1 x\nA 1 15\nB 1 -1\nC 1 14\n", 3, {{14, 2, 1}}},
    {"NameOnly", "1 x\nLonely\n", 1, {}},
    {"HeaderOnly", "1 x\n", 0, {}},
    {"Empty", "", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(SoundList, SoundListRuns, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundList, EntriesKeepTheirLineFields) {
    SoundList list = ListOf("3 sounds\nHit1 500 3 0\nCheer 1200 1\nWhistle 300 2 1\nLonely\n");
    ASSERT_EQ(list.Count(), 4);
    const SoundEntry& whistle = *list.Get(2);
    EXPECT_EQ(whistle.index, 2);
    EXPECT_EQ(whistle.name, "Whistle");
    EXPECT_EQ(whistle.length, 300);
    EXPECT_EQ(whistle.group, 2);
    EXPECT_EQ(whistle.preload, 1);
    EXPECT_EQ(whistle.playState, kSoundListed);
    // Cheer has no fourth field, so its preload is 0.
    EXPECT_EQ(list.Get(1)->preload, 0);
    // A line with a name alone belongs to no group.
    EXPECT_EQ(list.Get(3)->group, -1);
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

TEST(SoundList, VariantsAlternateOnOneSharedCounter) {
    std::string text = "1 x\n";
    // These lines put A and B at indices 20 and 21 and Solo at 22, so a pick that left out the
    // run's first index would return a Pad.
    for (int i = 0; i < 20; ++i) text += "Pad" + std::to_string(i) + " 1 666\n";
    text += "A 1 4\nB 1 4\nSolo 1 6\n";
    SoundList list = ListOf(text);

    struct Pick {
        int group;
        int index;  // -1: none
    };
    const Pick picks[] = {
        {4, 21}, {4, 20},  {4, 21},  {4, 20},  // a group of two alternates
        {6, 22}, {6, 22},                      // a group of one always gives its sound
        {9, -1}, {15, -1}, {-1, -1},           // no sounds, outside 0..14
        {4, 20}, {6, 22},  {4, 20},            // two groups in turn share the counter
    };
    // The counter is a global and each row depends on the picks before it, so it needs a known
    // start. From 0, group 4 gives its second sound first. At the end it gives 20 twice, because
    // the Solo pick in between advances the counter too.
    g_SoundVariantCounter = 0;
    for (const Pick& p : picks) {
        const SoundEntry* s = list.PickVariant(p.group);
        EXPECT_EQ(s ? s->index : -1, p.index) << "group " << p.group;
    }
}

class SoundListFile : public AudioTest {};

TEST_F(SoundListFile, MissingListThrowsItsMessage) {
    SoundList list;
    try {
        list.Read("SndFiles.lst");
        FAIL() << "no exception";
    } catch (const SoundListError& e) {
        EXPECT_STREQ(e.what(), "Cannot open sound list file SndFiles.lst!\n");
    }
}

TEST_F(SoundListFile, ListIsFoundWhateverItsCase) {
    // The lookup has to match SndFiles.lst to this upper-case name, which a case-sensitive file
    // system does not do by itself.
    writers::WriteFileText(dataDir / "SNDFILES.LST", "2 sounds\r\n# c\r\nA 10 0 0\r\nB 20 0 1\r\n");
    SoundList list;
    EXPECT_EQ(list.Read("SndFiles.lst"), 2);
    EXPECT_EQ(list.soundCount[0], 2);
}

}  // namespace

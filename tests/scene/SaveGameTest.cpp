/*
 * Checks saved games at two levels. The codec tests turn a SaveFileFixture into bytes, usually
 * after spoiling one field, and decode them without a scene. The SaveGameTest tests go through
 * numbered slot files in a temporary data folder and compare the match, the globals and the shown
 * messages with the fixture. They depend on g_TournamentMode and on the singleton slots, which
 * SetUp and TearDown put in order around each test.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/SaveGame.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/writers/SaveFileWriter.h"

using namespace scenetest;
using writers::SaveFileBytes;
using writers::SaveFileFixture;

namespace {

// Column in a team's rating rows. A dromer's own ratings.values holds the same rating one place
// higher, at 1 + 15 = 16.
constexpr int kHealth = 15;
constexpr int kSpeed = 4;

// Gives the decoder's reason for refusing, or an empty string on success. With a team count of 2,
// team numbers 0 and 1 pass and 2 is the first one refused.
std::string Decode(const std::vector<uint8_t>& bytes, SaveGameRecord& out, int teamCount = 2) {
    return DecodeSaveGame(bytes, teamCount, out);
}

TEST(SaveGameCodec, RoundTripsByteForByte) {
    SaveFileFixture save;
    // The longest description that survives whole, since the last of the field's 80 bytes is kept
    // for the terminator.
    save.description = std::string(79, 'd');
    save.playingRows[1][0] = 3;
    save.playingRows[1][1] = 2;
    save.health[0][3] = -4.5f;
    const std::vector<uint8_t> bytes = SaveFileBytes(save);
    SaveGameRecord record;
    ASSERT_EQ(Decode(bytes, record), "");
    EXPECT_EQ(record.ladderPosition, 2);
    EXPECT_EQ(record.difficulty, 1);
    EXPECT_EQ(record.teams[1].teamNumber, 1);
    EXPECT_EQ(record.teams[1].firstPlayingRow, 3);
    EXPECT_EQ(record.teams[1].statistics[2][48], writers::SaveFileStat(save, 1, 2, 48));
    EXPECT_EQ(record.teams[0].health[3], -4.5f);
    EXPECT_EQ(record.awardFlags[2], 1);
    // Encoding the record again also covers the fields not compared one by one above.
    EXPECT_EQ(EncodeSaveGame(record), bytes);
}

TEST(SaveGameCodec, LongDescriptionIsCutAndTerminated) {
    SaveGameRecord record;
    // Fills the field to its end without a terminator, so the encoder has to give up the last
    // character for one.
    std::string text(kSaveDescriptionSize, 'x');
    std::copy(text.begin(), text.end(), record.description);
    const std::vector<uint8_t> bytes = EncodeSaveGame(record);
    ASSERT_EQ(bytes.size(), 1724u);
    EXPECT_EQ(bytes[4 + 78], 'x');
    EXPECT_EQ(bytes[4 + 79], 0);
    SaveGameRecord back;
    ASSERT_EQ(Decode(bytes, back), "");
    EXPECT_EQ(std::string(back.description), std::string(79, 'x'));
}

// Every refused file, with the reason the loader gives.
TEST(SaveGameCodec, RefusesDamagedFiles) {
    struct Case {
        const char* label;
        void (*change)(SaveFileFixture&);
        const char* reason;
    };
    // Each change spoils one thing in an otherwise valid fixture, whose playing rows are 0 and 1
    // on both sides. That is why changing only the home side's second row to 4 is reported as
    // "rows 0 and 4".
    const Case cases[] = {
        {"empty", [](SaveFileFixture& s) { s.size = 0; }, "it is shorter than a save"},
        {"one byte short", [](SaveFileFixture& s) { s.size = 1723; }, "it is shorter than a save"},
        {"foreign magic", [](SaveFileFixture& s) { s.magic = "QZT2"; }, "it is not a save"},
        {"negative ladder position", [](SaveFileFixture& s) { s.ladderPosition = -1; },
         "ladder position -1 is outside 0-20"},
        {"ladder position past the table", [](SaveFileFixture& s) { s.ladderPosition = 21; },
         "ladder position 21 is outside 0-20"},
        {"negative difficulty", [](SaveFileFixture& s) { s.difficulty = -1; },
         "difficulty -1 is outside 0-2"},
        {"difficulty 3", [](SaveFileFixture& s) { s.difficulty = 3; }, "difficulty 3 is outside 0-2"},
        {"negative home team", [](SaveFileFixture& s) { s.teamNumbers[0] = -1; },
         "home team number -1 is not in the catalog"},
        {"away team past the catalog", [](SaveFileFixture& s) { s.teamNumbers[1] = 2; },
         "away team number 2 is not in the catalog"},
        {"huge team number", [](SaveFileFixture& s) { s.teamNumbers[1] = 0x7FFFFFFF; },
         "away team number 2147483647 is not in the catalog"},
        {"playing row 4", [](SaveFileFixture& s) { s.playingRows[0][1] = 4; },
         "home playing rows 0 and 4 are not two rows of 0-3"},
        {"negative playing row", [](SaveFileFixture& s) { s.playingRows[1][0] = -1; },
         "away playing rows -1 and 1 are not two rows of 0-3"},
        {"one row playing twice", [](SaveFileFixture& s) { s.playingRows[1][1] = 0; },
         "away playing rows 0 and 0 are not two rows of 0-3"},
        {"NaN health", [](SaveFileFixture& s) { s.health[0][2] = NAN; },
         "home health of row 2 is nan, not a number within +-1e+07"},
        {"infinite health", [](SaveFileFixture& s) { s.health[1][0] = -INFINITY; },
         "away health of row 0 is -inf, not a number within +-1e+07"},
        {"health of 1e38", [](SaveFileFixture& s) { s.health[1][3] = 1e38f; },
         "away health of row 3 is 1e+38, not a number within +-1e+07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveFileFixture save;
        c.change(save);
        SaveGameRecord record;
        // No valid save holds 77, so finding it afterwards shows that a refused file writes
        // nothing to the caller's record.
        record.difficulty = 77;
        EXPECT_EQ(Decode(SaveFileBytes(save), record), c.reason);
        EXPECT_EQ(record.difficulty, 77);  // untouched
    }
}

// Statistics that are not finite read as 0 (the match's ratios are infinite
// while their divisor is 0); those beyond the range are held to it.
TEST(SaveGameCodec, StatisticsAreFiniteAndBounded) {
    const float values[] = {INFINITY, -INFINITY, NAN, 1e38f, -1e38f, 12.5f};
    // The value expected for the entry at the same index in values: 1e38 is held to 1e7, while
    // 12.5 comes through unchanged. The same 1e38 as a health refuses the whole file.
    const float read[] = {0.0f, 0.0f, 0.0f, 1e7f, -1e7f, 12.5f};
    std::vector<uint8_t> bytes = SaveFileBytes(SaveFileFixture{});
    for (size_t i = 0; i < std::size(values); ++i) {
        // Statistic i of the home team's row 0, then of the away team's row 3.
        std::memcpy(&bytes[96 + 4 * i], &values[i], 4);
        // The away team's block starts at 904 and its statistics 4 bytes later. A row takes 49
        // floats of 4 bytes, 196 in all, so statistic 0 of row 3 lies at 904 + 4 + 588 = 1496.
        std::memcpy(&bytes[904 + 4 + 3 * 196 + 4 * i], &values[i], 4);
    }
    SaveGameRecord record;
    ASSERT_EQ(Decode(bytes, record), "");
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(record.teams[0].statistics[0][i], read[i]) << i;
        EXPECT_EQ(record.teams[1].statistics[3][i], read[i]) << i;
    }
}

class SaveGameTest : public SceneTest {
protected:
    // The base makes the data folder first. Tournament mode must be on, because WriteSaveGame
    // refuses to save without it.
    void SetUp() override {
        SceneTest::SetUp();
        g_TournamentMode = 1;
    }
    // The base does not clear the save-game port, so a host installed by one test would otherwise
    // still answer in the next.
    void TearDown() override {
        g_TournamentMode = 0;
        g_GameSingletons.PortSlot(GameSingletons::SaveGamePort).Destroy();
        SceneTest::TearDown();
    }

    // A match of catalog teams 0 and 1 with their dromers in place.
    Sceneman& MakeMatch() {
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(0, 1);
        return scene;
    }

    // Fits one-digit slots only: slot 3 gives SAVE03.BIN.
    std::filesystem::path SlotFile(int slot) { return dataDir / ("SAVE0" + std::to_string(slot) + ".BIN"); }

    // Usable only once the teams are loaded, and only for entries that are PlayerObjects, because
    // the result of the cast is dereferenced unchecked.
    static PlayerObject& Dromer(const TeamRecord& team, int which) {
        return *dynamic_cast<PlayerObject*>(team.objects[which]);
    }
};

TEST_F(SaveGameTest, WritesTheMatchAsTheFileFormatHasIt) {
    Sceneman& scene = MakeMatch();
    SaveFileFixture expected;
    expected.difficulty = TheMatch()->GetDifficulty();
    SetLadderPosition(expected.ladderPosition);
    for (int side = 0; side < 2; ++side) {
        TeamRecord& team = side ? *scene.GetAwayTeam() : *scene.GetHomeTeam();
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 49; ++k)
                team.statistics[row][k] = writers::SaveFileStat(expected, side, row, k);
            // Rows 0 and 1 are playing, so their table entries get a decoy of -1. If the writer
            // took health from the table instead of from the dromers, the byte comparison below
            // would fail.
            team.ratings[row][kHealth] = row < 2 ? -1.0f : expected.health[side][row];
        }
        // The playing rows' health is the dromers' live one.
        Dromer(team, 0).ratings.values[1 + kHealth] = expected.health[side][0];
        Dromer(team, 1).ratings.values[1 + kHealth] = expected.health[side][1];
    }
    for (int n = 0; n < 6; ++n) TheMatch()->SetAwardFlag(n, expected.awardFlags[n]);

    EXPECT_TRUE(WriteSaveGame(3, expected.description.c_str()));
    EXPECT_EQ(writers::ReadFileBytes(SlotFile(3)), SaveFileBytes(expected));

    std::string why;
    g_TournamentMode = 0;
    EXPECT_FALSE(WriteSaveGame(4, "exhibition", &why));
    EXPECT_EQ(why, "no tournament is being played");
    EXPECT_FALSE(std::filesystem::exists(SlotFile(4)));
    // Tournament mode has to be back on here, or the refusal would not be about the slot.
    g_TournamentMode = 1;
    EXPECT_FALSE(WriteSaveGame(10, "no such slot", &why));
    EXPECT_EQ(why, "there is no such slot");
    EXPECT_FALSE(WriteSaveGame(-1, "no such slot"));
}

TEST_F(SaveGameTest, LoadingRestoresTheTournament) {
    Sceneman& scene = MakeMatch();
    SaveFileFixture save;
    save.difficulty = 2;
    save.ladderPosition = 4;
    // The saved sides are the reverse of those MakeMatch loaded, so the load must really exchange
    // the teams.
    save.teamNumbers[0] = 1;
    save.teamNumbers[1] = 0;
    writers::WriteFileBytes(SlotFile(5), SaveFileBytes(save).data(), 1724);
    TheMatch()->SetAwardFlag(5, 1);

    ASSERT_TRUE(LoadSaveGame(5));
    EXPECT_EQ(TheMatch()->GetDifficulty(), 2);
    EXPECT_EQ(GetLadderPosition(), 4);
    EXPECT_EQ(scene.loadedHomeTeam, 1);
    EXPECT_EQ(scene.loadedAwayTeam, 0);
    EXPECT_EQ(scene.loadedArena, 0);
    EXPECT_STREQ(scene.GetHomeTeam()->teamName, "Away Skaters");
    // Ratings are not saved: they come from the team file at the saved
    // difficulty (the second skater's speed 7, one more a set).
    EXPECT_EQ(scene.GetHomeTeam()->ratings[1][kSpeed], 7 + 2);
    EXPECT_EQ(g_SelectedHomeTeam, 1);
    EXPECT_EQ(g_SelectedAwayTeam, 0);
    EXPECT_EQ(g_SelectedArena, 0);
    for (int side = 0; side < 2; ++side) {
        const TeamRecord& team = side ? *scene.GetAwayTeam() : *scene.GetHomeTeam();
        EXPECT_EQ(team.statistics[3][7], writers::SaveFileStat(save, side, 3, 7));
        // Playing rows' health goes to their dromers, benched rows keep theirs.
        EXPECT_EQ(GetRating(Dromer(team, 0).ratings, kHealth), save.health[side][0]);
        EXPECT_EQ(GetRating(Dromer(team, 1).ratings, kHealth), save.health[side][1]);
        EXPECT_EQ(team.ratings[2][kHealth], save.health[side][2]);
        EXPECT_EQ(team.ratings[3][kHealth], save.health[side][3]);
    }
    for (int n = 0; n < 6; ++n) EXPECT_EQ(TheMatch()->GetAwardFlag(n), save.awardFlags[n]) << n;
    EXPECT_TRUE(Shown().empty());
}

// What follows the first 1724 bytes is not read: a longer file loads as its save.
TEST_F(SaveGameTest, LongerFileLoadsFromItsFirstBytes) {
    MakeMatch();
    SaveFileFixture save;
    save.difficulty = 1;
    save.ladderPosition = 7;
    std::vector<uint8_t> bytes = SaveFileBytes(save);
    bytes.resize(4096, 0xEE);
    writers::WriteFileBytes(SlotFile(2), bytes.data(), bytes.size());
    ASSERT_TRUE(LoadSaveGame(2));
    EXPECT_EQ(TheMatch()->GetDifficulty(), 1);
    EXPECT_EQ(GetLadderPosition(), 7);
    char description[96] = {};
    PeekSaveGame(2, description, sizeof description);
    EXPECT_STREQ(description, save.description.c_str());
    EXPECT_TRUE(Shown().empty());

    // One byte too many is the smallest excess, tried here on the decoder alone.
    save.size = 1725;
    SaveGameRecord record;
    EXPECT_EQ(Decode(SaveFileBytes(save), record), "");
}

TEST_F(SaveGameTest, RefusedSaveChangesNothing) {
    MakeMatch();
    // The fixture's own ladder position is 2, so a load that applied part of the refused file
    // would show up as a change from 1.
    SetLadderPosition(1);
    EXPECT_FALSE(LoadSaveGame(0));  // an empty slot is no error
    EXPECT_TRUE(Shown().empty());

    SaveFileFixture save;
    save.difficulty = -1;
    writers::WriteFileBytes(SlotFile(0), SaveFileBytes(save).data(), 1724);
    const int difficulty = TheMatch()->GetDifficulty();
    EXPECT_FALSE(LoadSaveGame(0));
    EXPECT_EQ(TheMatch()->GetDifficulty(), difficulty);
    EXPECT_EQ(GetLadderPosition(), 1);
    ASSERT_EQ(Shown().size(), 1u);
    // The decoder's reason appears inside the message that names the slot.
    EXPECT_EQ(Shown()[0], "Save game 0 not loaded: difficulty -1 is outside 0-2!");
}

TEST_F(SaveGameTest, SavedLineUpIsBroughtInHomeFirstAwayFirstHomeSecondAwaySecond) {
    MakeMatch();
    SaveFileFixture save;
    save.playingRows[0][0] = 2;
    save.playingRows[0][1] = 3;
    save.playingRows[1][1] = 2;
    writers::WriteFileBytes(SlotFile(1), SaveFileBytes(save).data(), 1724);

    // A line-up that cannot be restored does not fail the load: the result is still true, and one
    // message is shown although three rows differ.
    EXPECT_TRUE(LoadSaveGame(1));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The saved line-up could not be restored!");

    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables. It is cleared in case the test is repeated in one process.
    static std::vector<std::pair<int, int>> calls;
    calls.clear();
    struct Substitutions : InertSaveGameHost {
        bool SubstitutePlayer(Sceneman&, int slot, int row) override {
            calls.emplace_back(slot, row);
            return true;
        }
    };
    InstallGamePort<SaveGameHost>(GameSingletons::SaveGamePort, new Substitutions);
    EXPECT_TRUE(LoadSaveGame(1));
    // Slots 0 and 2 are the home side's, 1 and 3 the away side's. Away's first row is saved as 0,
    // which already plays, so slot 1 gets no call. The other three come in slot order, with rows
    // 2, 3 and 2.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}, {3, 2}}));
}

TEST_F(SaveGameTest, PeekGivesTheDescriptionOfValidSavesOnly) {
    SaveFileFixture save;
    save.description = "Round four";
    writers::WriteFileBytes(SlotFile(2), SaveFileBytes(save).data(), 1724);
    save.magic = "XXXX";
    writers::WriteFileBytes(SlotFile(6), SaveFileBytes(save).data(), 1724);
    struct Case {
        int slot;
        size_t size;
        const char* expected;
    };
    // The size counts the terminator: 6 leaves room for "Round" and 1 for nothing. Slot 6 has a
    // foreign magic, slot 7 has no file, and -3 and 99 are no slots; each of these gives an empty
    // string.
    for (const Case& c : {Case{2, 64, "Round four"}, Case{2, 6, "Round"}, Case{2, 1, ""}, Case{6, 64, ""},
                          Case{7, 64, ""}, Case{-3, 64, ""}, Case{99, 64, ""}}) {
        char buffer[64];
        // Without a terminator in the buffer, a call that left it untouched could not pass for an
        // empty description.
        std::fill(std::begin(buffer), std::end(buffer), '?');
        PeekSaveGame(c.slot, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.slot << " " << c.size;
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(SaveGameTest, FailedWriteLeavesTheOldSaveWhole) {
    MakeMatch();
    ASSERT_TRUE(WriteSaveGame(8, "first"));
    const std::vector<uint8_t> before = writers::ReadFileBytes(SlotFile(8));
    // Makes the second save differ from the first in more than its description.
    TheMatch()->SetAwardFlag(3, 1);
    {
        // The disk fills part-way through the new save.
        testsupport::FileSizeLimit limit(100);
        // The limit of 100 bytes is far below the 1724 of a save. It ends with this block, before
        // the old file is read back.
        EXPECT_FALSE(WriteSaveGame(8, "second"));
    }
    EXPECT_EQ(writers::ReadFileBytes(SlotFile(8)), before);
}

}  // namespace

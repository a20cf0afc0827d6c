/*
 * Tests the options screen and the save and load screen against real ini and save files in the
 * test's data directory. The options tests follow a value from an arrow click into
 * g_PendingOptions, and from there into the match and the ini file on Okay or nowhere on Cancel,
 * with the volumes as the exception that takes effect at once. The save tests select a slot first
 * and then press save or load, and compare labels, file contents and captured reports. Several of
 * them make the write fail, to show that the slot's old save survives it byte for byte.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/IniFile.h"
#include "frontend/GameConfigUIScreen.h"
#include "frontend/SaveLoadUIScreen.h"
#include "scene/SaveGame.h"
#include "tests/frontend/ScreenSceneFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ParamName.h"
#include "tests/support/SmallTmpfs.h"
#include "tools/writers/SaveFileWriter.h"

namespace {

using namespace fetest;

class OptionsTest : public ScreenSceneTest {
protected:
    void SetUp() override {
        ScreenSceneTest::SetUp();
        MakeScene();
        TheMatch()->SetAttackMode(0);
        TheMatch()->SetTeammateMode(1);
        // In milliseconds, and on purpose a length the period arrows do not offer, so that the
        // tests can see whether Okay leaves it alone.
        TheMatch()->SetPeriodLength(240000);
        TheMatch()->SetBrutality(0);
        TheMatch()->SetDifficulty(0);
        TheAudioMgr()->SetMusicVolume(4);
        TheAudioMgr()->SetSfxVolume(3);
        // The screen keeps the pending edits when the previous state is the key configuration, so
        // a test that wants fresh values has to arrive from somewhere else.
        g_PreviousAppState = kAppStateLobby;
        for (const char* name : {"perleng3", "perleng7", "opbar5", "opbar8", "diffic3"})
            WriteArt(name, 4, 4, uint32_t(std::hash<std::string>{}(name)&0xFFFFFF));
    }
    // Has to be the same formula as in SetUp. std::hash need only agree with itself within one run
    // of the program, which is enough because the art is written and checked in the same run.
    static uint32_t ColourOf(const char* name) { return uint32_t(std::hash<std::string>{}(name)&0xFFFFFF); }
    // A missing key reads as -1, which no check expects, so an option that was never written
    // cannot pass for one set to 0.
    static int Ini(const char* key) { return ReadIniInt("Options", key, -1); }
};

// Each arrow's rule on the pending values and the picture it then shows.
TEST_F(OptionsTest, ArrowsChangeThePendingValuesAndTheirPictures) {
    auto* s = MakeCurrent(new GameConfigUIScreen(kAppStateLobby));
    EXPECT_EQ(s->LastIndex(), 46);
    // A reference to the global, so each check below sees the values as the last click left them.
    const PendingOptions& p = g_PendingOptions;
    EXPECT_EQ(p.periodChoice, 0);  // 240 s is none of the three
    EXPECT_EQ(FrameColour(s->GetWidget(28)), ColourOf("perleng3"));
    EXPECT_EQ(FrameColour(s->GetWidget(29)), ColourOf("opbar5"));
    struct Press {
        int control;
        // A pointer to member lets each row name the field it checks, so two clicks on one control
        // can be checked through different fields.
        int PendingOptions::*field;
        int want;
    };
    // The clicks add up, so the order of the rows matters and each wanted value holds after that
    // row's own click. Control 40 starts from music level 4 and gives 5, 6, 7 and then 7 again,
    // because the level stops there.
    const Press presses[] = {
        {33, &PendingOptions::attackMode, 1},        {34, &PendingOptions::attackMode, 0},
        {36, &PendingOptions::teammateMode, 0},      {38, &PendingOptions::periodChoice, 1},
        {38, &PendingOptions::periodLength, 300000}, {37, &PendingOptions::periodChoice, 1},
        {37, &PendingOptions::periodLength, 420000}, {40, &PendingOptions::musicLevel, 5},
        {40, &PendingOptions::musicLevel, 6},        {40, &PendingOptions::musicLevel, 7},
        {40, &PendingOptions::musicLevel, 7},        {43, &PendingOptions::brutality, 1},
        {44, &PendingOptions::brutality, 0},         {45, &PendingOptions::difficulty, 2},
    };
    for (const Press& press : presses) {
        Click(s, press.control);
        EXPECT_EQ(p.*press.field, press.want) << press.control;
    }
    EXPECT_EQ(FrameColour(s->GetWidget(28)), ColourOf("perleng7"));
    EXPECT_EQ(FrameColour(s->GetWidget(29)), ColourOf("opbar8"));
    EXPECT_EQ(FrameColour(s->GetWidget(32)), ColourOf("diffic3"));
    EXPECT_EQ(Ini("MusicVolume"), 7);        // the volume is written at once
    EXPECT_EQ(Ini("PeriodLength"), 240000);  // the rest waits for Okay

    Click(s, 14);
    EXPECT_EQ(g_AppContext.appState, kAppStateLobby);
    // The attack mode went to 1 and back to 0 above; Okay writes the last pending value.
    EXPECT_EQ(Ini("AttackMode"), 0);
    EXPECT_EQ(Ini("TeammateMode"), 0);
    EXPECT_EQ(Ini("PeriodLength"), 420000);
    EXPECT_EQ(Ini("Brutality"), 0);
    EXPECT_EQ(Ini("Difficulty"), 2);
    EXPECT_EQ(TheMatch()->GetDifficulty(), 2);
}

TEST_F(OptionsTest, OkayKeepsAnUnusualPeriodAndCancelPutsTheVolumesBack) {
    auto* s = MakeCurrent(new GameConfigUIScreen(kAppStateLobby));
    // Two presses take the music from 4 to 6 and one press moves the effects volume. The attack
    // mode is changed too, as an option that must not reach the match without Okay.
    Click(s, 40);
    Click(s, 40);
    Click(s, 42);
    Click(s, 33);
    EXPECT_EQ(Ini("MusicVolume"), 6);
    Click(s, 15);
    // The volumes were already in force and in the ini file, so Cancel has to restore both places.
    // The attack mode was only pending, so the match still has its 0.
    EXPECT_EQ(TheAudioMgr()->GetMusicVolume(), 4);
    EXPECT_EQ(TheAudioMgr()->GetSfxVolume(), 3);
    EXPECT_EQ(Ini("MusicVolume"), 4);
    EXPECT_EQ(Ini("SfxVolume"), 3);
    EXPECT_EQ(TheMatch()->GetAttackMode(), 0);
    // Back from the key configuration the edits are still pending.
    g_PreviousAppState = kAppStateKeyConfig;
    s = MakeCurrent(new GameConfigUIScreen(kAppStateLobby));
    // The match has 0, so this 1 can only come from the edits made on the earlier screen.
    EXPECT_EQ(g_PendingOptions.attackMode, 1);
    g_PreviousAppState = kAppStateLobby;
    s = MakeCurrent(new GameConfigUIScreen(kAppStateLobby));
    Click(s, 14);
    // Nobody touched the period arrows on this screen, so Okay must not replace 240000 by one of
    // the offered lengths.
    EXPECT_EQ(TheMatch()->GetPeriodLength(), 240000);
    EXPECT_EQ(Ini("PeriodLength"), 240000);
    Click(s, 24);
    EXPECT_EQ(g_AppContext.appState, kAppStateKeyConfig);
}

// During a ladder run the difficulty is fixed, except from the lobby.
TEST_F(OptionsTest, DifficultyArrowsHideDuringALadderRun) {
    struct Case {
        int ladder, previous, returnTo;
        bool hidden;
    };
    // The last two rows share the ladder position and the previous state and differ only in the
    // state the screen returns to: after the key configuration, that decides whether the player
    // counts as coming from the lobby.
    const Case cases[] = {
        {0, kAppStatePauseFull, kAppStatePauseFull, false},
        {4, kAppStatePauseFull, kAppStatePauseFull, true},
        {4, kAppStateLobby, kAppStateLobby, false},
        {4, kAppStateKeyConfig, kAppStateLobby, false},
        {4, kAppStateKeyConfig, kAppStatePauseNoSave, true},
    };
    for (const Case& c : cases) {
        SetLadderPosition(c.ladder);
        g_PreviousAppState = c.previous;
        auto* s = MakeCurrent(new GameConfigUIScreen(c.returnTo));
        EXPECT_EQ(s->GetWidget(45)->IsHidden() != 0, c.hidden) << c.ladder << " " << c.previous;
        EXPECT_EQ(s->GetWidget(46)->IsHidden() != 0, c.hidden);
        EXPECT_FALSE(s->GetWidget(44)->IsHidden());
    }
}

class SaveLoadTest : public ScreenSceneTest {
protected:
    void WriteSlot(int slot, const writers::SaveFileFixture& save) {
        const std::vector<uint8_t> bytes = writers::SaveFileBytes(save);
        writers::WriteFileBytes(SlotFile(slot), bytes.data(), bytes.size());
    }
    // Good for slots 0 to 9 only, where slot 9 gives SAVE09.BIN; a slot of two digits would get
    // one digit too many.
    std::filesystem::path SlotFile(int slot) { return dataDir / ("SAVE0" + std::to_string(slot) + ".BIN"); }
    // A tournament match of the two sample teams, loaded and ready to save.
    void MakeTournamentToSave() {
        MakeLoadedScene();
        g_SelectedHomeTeam = 0;
        g_SelectedAwayTeam = 1;
        g_SelectedArena = 1;
        g_TournamentMode = 1;
    }
    static std::string Label(Screen* s, int slot) {
        const char* text = s->GetWidget(SaveLoadUIScreen::kFirstLabel + slot)->GetLabel();
        return text ? text : "(none)";
    }
};

// Labels come from the saves; a damaged one shows empty; nothing happens
// without a selected slot; loading makes a tournament of the game.
TEST_F(SaveLoadTest, LabelsSelectionAndLoad) {
    MakeLoadedScene();
    writers::SaveFileFixture first;
    first.description = "First run";
    first.ladderPosition = 4;
    first.difficulty = 2;
    WriteSlot(0, first);
    writers::SaveFileFixture tenth;
    tenth.description = "Tenth";
    WriteSlot(9, tenth);
    writers::SaveFileFixture damaged;
    damaged.size = 100;
    WriteSlot(3, damaged);

    g_TournamentMode = 0;
    g_PreviousAppState = kAppStateMainMenu;
    auto* s = MakeCurrent(new SaveLoadUIScreen);
    EXPECT_EQ(s->LastIndex(), 45);
    EXPECT_TRUE(s->GetWidget(SaveLoadUIScreen::kSave)->IsHidden());
    EXPECT_EQ(Label(s, 0), "First run");
    EXPECT_EQ(Label(s, 3), "");
    EXPECT_EQ(Label(s, 5), "");
    EXPECT_EQ(Label(s, 9), "Tenth");

    Click(s, SaveLoadUIScreen::kLoad);  // no slot: nothing
    EXPECT_EQ(g_TournamentMode, 0);
    // The slot buttons start at widget 24, so 24 + slot selects a slot.
    Click(s, 24 + 3);
    Click(s, SaveLoadUIScreen::kLoad);  // a damaged slot changes nothing but the mode
    EXPECT_EQ(g_TournamentMode, 1);
    // The position would be non-zero if any of the damaged save had been taken over.
    EXPECT_EQ(GetLadderPosition(), 0);
    Click(s, 24 + 0);
    Click(s, SaveLoadUIScreen::kLoad);
    EXPECT_EQ(GetLadderPosition(), 4);
    EXPECT_EQ(TheMatch()->GetDifficulty(), 2);
    s->returnState = kAppStateMainMenu;
    Click(s, 14);
    EXPECT_EQ(g_AppContext.appState, kAppStateMainMenu);
}

TEST_F(SaveLoadTest, SavingWritesTheSlotAndReplacesItsLabel) {
    MakeLoadedScene();
    g_SelectedHomeTeam = 0;
    g_SelectedAwayTeam = 1;
    g_SelectedArena = 1;
    g_TournamentMode = 0;
    auto* s = MakeCurrent(new SaveLoadUIScreen);
    // Two presses that must both write nothing: the first has no slot selected, the second has
    // slot 9 but no tournament.
    Click(s, SaveLoadUIScreen::kSave);  // no slot
    Click(s, 24 + 9);
    Click(s, SaveLoadUIScreen::kSave);  // an exhibition is not saved
    EXPECT_FALSE(std::filesystem::exists(SlotFile(9)));

    g_TournamentMode = 1;
    SetLadderPosition(2);
    Click(s, SaveLoadUIScreen::kSave);
    ASSERT_TRUE(std::filesystem::exists(SlotFile(9)));
    // The label counts matches from one and the ladder position from zero, so position 2 reads
    // "Match 3" and position 5 below reads "Match 6".
    EXPECT_EQ(Label(s, 9), "Match 3 Home Rollers VS. Away Skaters");
    SetLadderPosition(5);
    Click(s, SaveLoadUIScreen::kSave);
    EXPECT_EQ(Label(s, 9), "Match 6 Home Rollers VS. Away Skaters");
    for (int slot = 0; slot < 9; ++slot) EXPECT_FALSE(std::filesystem::exists(SlotFile(slot))) << slot;
}

// A save that cannot be written is reported and the slot keeps its old save.
TEST_F(SaveLoadTest, FailedSaveIsReportedAndKeepsTheOldSave) {
    MakeTournamentToSave();
    writers::SaveFileFixture old;
    old.description = "Old run";
    WriteSlot(4, old);
    const std::vector<uint8_t> before = writers::ReadFileBytes(SlotFile(4));
    auto* s = MakeCurrent(new SaveLoadUIScreen);
    Click(s, 24 + 4);
    std::vector<std::string>& shown = testsupport::ReporterCapture::Shown();
    shown.clear();
    {
        // The limit ends with this block, before the files are read back and before the second
        // attempt, which needs the room.
        testsupport::FileSizeLimit full(100);  // the disk fills part-way through the save
        Click(s, SaveLoadUIScreen::kSave);
    }
    EXPECT_EQ(writers::ReadFileBytes(SlotFile(4)), before);
    EXPECT_EQ(Label(s, 4), "Old run");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(
        shown.back().find("could not be saved to \"" + ToForwardSlashPath(SaveGamePath(4).c_str()) + "\""),
        std::string::npos)
        << shown.back();
    // No half-written temporary file may stay behind in the data directory after the failed save.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // With room again the save is made, without a word.
    Click(s, SaveLoadUIScreen::kSave);
    // rfind with position 0 can only match at the start, so this asks whether the label begins
    // with "Match ", as a newly made save's does.
    EXPECT_EQ(Label(s, 4).rfind("Match ", 0), 0u);
    EXPECT_EQ(shown.size(), 1u);
}

// One way for a disk to refuse a write. The name becomes the test's name, and the reason is the
// system's own error text, which the report has to quote exactly.
struct SaveRefusal {
    const char* what;
    bool readOnly;  // otherwise full
    const char* reason;
};

// GoogleTest finds this by its name and argument types and prints the case's name with it instead
// of the bytes of the struct.
void PrintTo(const SaveRefusal& c, std::ostream* os) {
    *os << c.what;
}

class SaveRefusedTest : public SaveLoadTest, public testing::WithParamInterface<SaveRefusal> {};

// The slot's file lies on a disk of its own, reached through a link: the
// report says why the disk refused the save, and names no file being read.
TEST_P(SaveRefusedTest, ReportSaysWhy) {
    testsupport::SmallTmpfs disk(64 << 10);
    // Mounting needs rights that not every machine grants, so the test is skipped there rather
    // than failed.
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
    MakeTournamentToSave();
    writers::SaveFileFixture old;
    old.description = "Old run";
    const std::vector<uint8_t> before = writers::SaveFileBytes(old);
    // The old save has to be on the disk before it is filled or made read-only, since after that
    // nothing more can be written to it.
    writers::WriteFileBytes(disk.File("SAVE04.BIN"), before.data(), before.size());
    std::filesystem::create_symlink(disk.File("SAVE04.BIN"), SlotFile(4));
    auto* s = MakeCurrent(new SaveLoadUIScreen);
    Click(s, 24 + 4);
    if (GetParam().readOnly) {
        ASSERT_TRUE(disk.MakeReadOnly());
    } else {
        disk.Fill();
    }
    std::vector<std::string>& shown = testsupport::ReporterCapture::Shown();
    shown.clear();
    {
        ReportLocation reading((dataDir / "common.cfg").string());
        reading.SetLine(11);
        Click(s, SaveLoadUIScreen::kSave);
    }
    EXPECT_EQ(writers::ReadFileBytes(disk.File("SAVE04.BIN")), before);
    EXPECT_EQ(Label(s, 4), "Old run");
    const std::vector<std::string> expected = {"The game could not be saved to \"" +
                                               ToForwardSlashPath(SaveGamePath(4).c_str()) +
                                               "\": " + GetParam().reason + "; the slot keeps what it held."};
    // Compares the whole list, so a second report or any extra text in the one report fails the
    // test.
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveRefusedTest,
                         testing::Values(SaveRefusal{"Full", false, "No space left on device"},
                                         SaveRefusal{"ReadOnly", true, "Read-only file system"}),
                         testsupport::NameFrom<&SaveRefusal::what>());

// Past 10, 11 or 12 ladder steps at difficulty 0, 1 or 2 there is no save button.
TEST_F(SaveLoadTest, NoSaveButtonPastTheLadder) {
    MakeScene();
    // The picture is 12 wide, so the widget's width tells whether the save button got its picture.
    WriteArt("save", 12, 6, 0x123456);
    g_TournamentMode = 1;
    struct Case {
        int position, difficulty;
        bool button;
    };
    // Position 10 is the last one with a button at difficulty 0, and 11 is the first without. At
    // difficulty 1 the same 11 still has its button, which shows that the limit moves with the
    // difficulty.
    for (const Case c : {Case{10, 0, true}, Case{11, 0, false}, Case{11, 1, true}, Case{13, 2, false}}) {
        SetLadderPosition(c.position);
        TheMatch()->SetDifficulty(c.difficulty);
        auto* s = MakeCurrent(new SaveLoadUIScreen);
        Widget* save = s->GetWidget(SaveLoadUIScreen::kSave);
        int32_t w = 0, h = 0;
        save->GetSize(&w, &h);
        // Past the limit the widget still exists under its index but has neither size nor frames,
        // so it is measured here rather than asked whether it is hidden.
        EXPECT_EQ(w, c.button ? 12 : 0) << c.position << " " << c.difficulty;
        EXPECT_EQ(save->FramesAdded(), c.button ? 3 : 0);
    }
}

}  // namespace

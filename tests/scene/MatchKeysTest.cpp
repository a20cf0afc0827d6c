// The keys of a running match before the keyboard device: substitution
// requests, levels, the texture switches, the Jump and QuickShot bindings,
// and the cheats that reach the HUD, the sounds and the players' shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/IniFile.h"
#include "app/core/RenderToggles.h"
#include "geometry/models/ModComp.h"
#include "scene/DeviceObjects.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/InputEventLog.h"
#include "scene/MatchCheats.h"
#include "scene/MatchKeys.h"
#include "scene/MatchMessages.h"
#include "scene/MatchPort.h"
#include "scene/Substitutions.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/PortOverride.h"

namespace scenetest {
namespace {

// The first three are messages to a dromer, as they appear in Received; the others are the Windows
// virtual-key codes that HandleMatchKey takes.
enum : int {
    kSubstitute = 87,
    kJump = 8,
    kQuickShot = 34,
    kF7 = 118,
    kF8 = 119,
    kKeypadPlus = 107,
    kKeypadMinus = 109,
    kPlus = 187,
    kMinus = 189,
};

class HeldKeys : public InertInputKeys {
public:
    bool ShiftHeld() override { return shift; }
    bool CtrlHeld() override { return ctrl; }
    bool shift = false, ctrl = false;
};

// Everything goes into one list as text, so a test checks the order of calls along with their
// arguments: a clear and then entry 85 read as "clear", "entry 85 0 1500".
class SaidMessages : public InertMatchMessages {
public:
    bool QueueByIndex(int index, int colourKind, int durationMs) override {
        said.push_back("entry " + std::to_string(index) + " " + std::to_string(colourKind) + " " +
                       std::to_string(durationMs));
        return true;
    }
    void QueueText(const char* text, int colourKind, int durationMs) override {
        said.push_back(std::string(text) + " " + std::to_string(colourKind) + " " +
                       std::to_string(durationMs));
    }
    void Clear() override { said.push_back("clear"); }
    std::vector<std::string> said;
};

class Sounds : public InertMatchPort {
public:
    void PlaySound(int index) override { played.push_back(index); }
    void StepSoundLevel(bool music, int step) override { (music ? musicLevel : sfxLevel) += step; }
    std::vector<int> played;
    int sfxLevel = 0, musicLevel = 0;
};

// Runs each test on a scene with two teams loaded, a running match and dromer 0 in view. The
// bindings, toggles and app state are globals that other tests share, so they are saved in SetUp
// and put back in TearDown.
class MatchKeysTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Letters typed in an earlier test would otherwise stay in the ring and could become part
        // of a cheat word here.
        ClearCheatRing();
        std::copy(std::begin(g_KeyBindings), std::end(g_KeyBindings), m_bindings);
        m_toggles = g_RenderToggles;
        m_appState = g_AppContext.appState;
        Sceneman& scene = MakeScene();
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(0, 1);
        scene.viewedPlayer = 0;
        TheMatch()->SetMatchState(1);
        g_AppContext.appState = kAppStateMatch;
        for (int message : {kSubstitute, kJump, kQuickShot}) {
            handlers.push_back(std::make_unique<RecordingHandler>(scene.GetObject(0), message));
            scene.GetObject(0)->AddMessageHandler(handlers.back().get());
        }
    }
    void TearDown() override {
        std::copy(std::begin(m_bindings), std::end(m_bindings), g_KeyBindings);
        g_RenderToggles = m_toggles;
        g_KeepDromeShaded = false;
        g_AppContext.appState = m_appState;
        handlers.clear();
        SceneTest::TearDown();
    }
    // The messages the viewed dromer received, as "message value".
    std::vector<std::string> Received() {
        // Keys only queue their messages; this dispatch hands them to the handlers. The queue and
        // the list of deliveries are then emptied, so each call returns just what came since the
        // last one.
        TheSceneman()->DispatchSceneMessages();
        TheSceneman()->ClearMessagesToProcess();
        std::vector<std::string> out;
        for (const Delivery& d : Deliveries())
            out.push_back(std::to_string(d.message) + " " + std::to_string(d.value));
        Deliveries().clear();
        return out;
    }
    // Returns how many of the keys were handled, so a word whose last letter alone is taken gives
    // 1.
    static int Type(const std::string& keys) {
        int handled = 0;
        for (char c : keys) handled += HandleMatchKey(static_cast<unsigned char>(c));
        return handled;
    }

    PortOverride<InputKeys, HeldKeys> keys{GameSingletons::InputPort};
    PortOverride<MatchMessages, SaidMessages> hud{GameSingletons::MatchMessagesPort};
    std::vector<std::unique_ptr<RecordingHandler>> handlers;

private:
    uint32_t m_bindings[kKeyBindingCount] = {};
    RenderToggles m_toggles;
    int32_t m_appState = 0;
};

TEST_F(MatchKeysTest, OnlyARunningMatchTakesKeys) {
    // Key 1 is one that a running match handles, so each 0 comes from the condition under test:
    // first the match state 2, then the lobby as app state.
    TheMatch()->SetMatchState(2);
    EXPECT_EQ(HandleMatchKey('1'), 0);
    TheMatch()->SetMatchState(1);
    g_AppContext.appState = kAppStateLobby;
    EXPECT_EQ(HandleMatchKey('1'), 0);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MatchKeysTest, DigitsAskTheViewedDromerForItsTeamsBenchRows) {
    TeamRecord& home = *TheSceneman()->GetHomeTeam();
    // With rows 1 and 3 playing, rows 0 and 2 are on the bench. The digit picks the bench row by
    // its place, so key 1 asks for row 0 and key 2 for row 2.
    home.firstPlayingRow = 1;
    home.secondPlayingRow = 3;
    EXPECT_EQ(HandleMatchKey('1'), 1);
    EXPECT_EQ(HandleMatchKey('2'), 1);
    EXPECT_EQ(Received(), (std::vector<std::string>{"87 0", "87 2"}));
    // No viewed dromer: handled, nothing sent.
    TheSceneman()->viewedPlayer = 70;
    EXPECT_EQ(HandleMatchKey('1'), 1);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MatchKeysTest, PlusAndMinusStepTheEffectsTheMusicOrTheViewSize) {
    PortOverride<MatchPort, Sounds> sounds(GameSingletons::MatchPort);
    Match& match = *TheMatch();
    struct Case {
        const char* name;
        int key;
        bool shift, ctrl;
        int sfx, music, view;  // the change of each
    };
    // Shift picks the effects, Ctrl the music, neither the view size. Shift wins when both are
    // held, since then only the effects change.
    const Case cases[] = {
        {"keypad plus", kKeypadPlus, false, false, 0, 0, 1},
        {"main plus", kPlus, false, false, 0, 0, 1},
        {"keypad minus", kKeypadMinus, false, false, 0, 0, -1},
        {"main minus", kMinus, false, false, 0, 0, -1},
        {"shift plus", kPlus, true, false, 1, 0, 0},
        {"ctrl minus", kKeypadMinus, false, true, 0, -1, 0},
        {"shift and ctrl: effects only", kKeypadPlus, true, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh middle values for every case: from 3 a step either way stays inside the view
        // size's range of 0 to 6, so clamping cannot hide it.
        sounds->sfxLevel = sounds->musicLevel = 5;
        match.SetScreenSize(3);
        keys->shift = c.shift;
        keys->ctrl = c.ctrl;
        EXPECT_EQ(HandleMatchKey(c.key), 1) << c.name;
        EXPECT_EQ(sounds->sfxLevel, 5 + c.sfx) << c.name;
        EXPECT_EQ(sounds->musicLevel, 5 + c.music) << c.name;
        EXPECT_EQ(match.GetScreenSize(), 3 + c.view) << c.name;
    }
}

class Views : public InertMatchPort {
public:
    void RebuildMainView(Sceneman&, int screenSize) override { built.push_back(screenSize); }
    std::vector<int> built;
};

// Each match starts at the view size the settings hold, read afresh (the file
// may have been changed meanwhile), and = and - step from it: never from a
// size the match never read.
TEST_F(MatchKeysTest, AMatchStartsAtTheStoredViewSizeAndTheKeysStepFromIt) {
    PortOverride<MatchPort, Views> views(GameSingletons::MatchPort);
    struct Case {
        const char* name;
        const char* options;  // the Options section's lines
        int key;
        int started, after;  // the size the match starts at, and the one stored after the key
    };
    const Case cases[] = {
        {"plus at the largest", "ScreenSize=6", kPlus, 6, 6},
        {"minus from the largest", "ScreenSize=6", kMinus, 6, 5},
        {"keypad plus from the middle", "ScreenSize=3", kKeypadPlus, 3, 4},
        {"keypad minus at the smallest", "ScreenSize=0", kKeypadMinus, 0, 0},
        {"none stored: the largest", "Difficulty=1", kMinus, 6, 5},
        {"out of range: the largest", "ScreenSize=9", kMinus, 6, 5},
    };
    // The first case on a match made over its file, the rest on the same match.
    for (const Case& c : cases) {
        writers::WriteFileText(dataDir / "quobe.ini", std::string("[Options]\r\n") + c.options + "\r\n");
        // Comparing addresses singles out the first case. There the match is made after its file
        // is written; the later cases change the file under a living match, so a size remembered
        // from before would fail them.
        if (&c == &cases[0]) {
            g_GameSingletons[GameSingletons::Match].Reset(new Match);
            // A new match needs state 1, or the key below would not be taken.
            TheMatch()->SetMatchState(1);
        }
        Match& match = *TheMatch();
        match.SetPeriod(1);
        views->built.clear();
        match.RestartPlay();
        EXPECT_EQ(match.GetScreenSize(), c.started) << c.name;
        if (TheSceneman()->GetObject(9)) {
            EXPECT_EQ(views->built, std::vector<int>{c.started}) << c.name;
        }
        EXPECT_EQ(HandleMatchKey(c.key), 1) << c.name;
        EXPECT_EQ(match.GetScreenSize(), c.after) << c.name;
        EXPECT_EQ(ReadIniInt("Options", "ScreenSize", -1), c.after) << c.name;
    }
}

// The size is unset until the start-up applies the stored one: a size asked
// before that is written whatever another program stored meanwhile; the
// start-up's application takes the stored size and builds the view for it.
TEST_F(MatchKeysTest, TheViewSizeIsUnsetUntilTheStartUpAppliesTheStoredOne) {
    PortOverride<MatchPort, Views> views(GameSingletons::MatchPort);
    const auto store = [&](int size) {
        writers::WriteFileText(dataDir / "quobe.ini",
                               "[Options]\r\nScreenSize=" + std::to_string(size) + "\r\n");
    };
    store(6);
    g_GameSingletons[GameSingletons::Match].Reset(new Match);
    EXPECT_EQ(TheMatch()->GetScreenSize(), -1);
    store(2);
    // 9 is clamped to 6. The file held 6 when the match was made and holds 2 now, so a match that
    // had read the first value would see no change and might leave the 2 in place.
    TheMatch()->SetScreenSize(9);
    EXPECT_EQ(TheMatch()->GetScreenSize(), 6);
    EXPECT_EQ(ReadIniInt("Options", "ScreenSize", -1), 6) << "9 asked over a stored 2";

    store(3);
    g_GameSingletons[GameSingletons::Match].Reset(new Match);
    views->built.clear();
    TheMatch()->ApplyScreenSizeOption();
    EXPECT_EQ(TheMatch()->GetScreenSize(), 3);
    EXPECT_EQ(ReadIniInt("Options", "ScreenSize", -1), 3);
    if (TheSceneman()->GetObject(9)) {
        EXPECT_EQ(views->built, std::vector<int>{3});
    }
}

TEST_F(MatchKeysTest, TextureKeysToggleWhatIsThereAndAlwaysCountAsHandled) {
    g_RenderToggles.textureLibraryLoaded = false;
    g_RenderToggles.textureOptions[0] = 1;
    EXPECT_EQ(HandleMatchKey(kF7), 1);
    EXPECT_EQ(g_RenderToggles.textureOptions[0], 1);
    EXPECT_TRUE(hud->said.empty());

    g_RenderToggles.textureLibraryLoaded = true;
    // The option starts at 1, so the first F7 turns it off with entry 85 and the second turns it
    // on again with entry 84. F8 then takes the drome from 1 to 0 with entry 87; a clear precedes
    // each notice.
    EXPECT_EQ(HandleMatchKey(kF7), 1);
    EXPECT_EQ(HandleMatchKey(kF7), 1);
    g_RenderToggles.dromeTextured = 1;
    EXPECT_EQ(HandleMatchKey(kF8), 1);
    EXPECT_EQ(g_RenderToggles.dromeTextured, 0);
    EXPECT_EQ(hud->said, (std::vector<std::string>{"clear", "entry 85 0 1500", "clear", "entry 84 0 1500",
                                                   "clear", "entry 87 0 1500"}));
    // The drome kept shaded ("-m"): F8 does nothing but is still handled.
    hud->said.clear();
    g_KeepDromeShaded = true;
    EXPECT_EQ(HandleMatchKey(kF8), 1);
    EXPECT_EQ(g_RenderToggles.dromeTextured, 0);
    EXPECT_TRUE(hud->said.empty());
}

TEST_F(MatchKeysTest, JumpAndQuickShotBindingsComeAfterTheFixedKeys) {
    // The binding's index is not the message's number: slot 9 sends message 8 and slot 8 sends
    // message 34.
    g_KeyBindings[9] = 'J';  // Jump
    g_KeyBindings[8] = 'Q';  // QuickShot
    EXPECT_EQ(HandleMatchKey('J'), 1);
    EXPECT_EQ(HandleMatchKey('Q'), 1);
    EXPECT_EQ(HandleMatchKey('Z'), 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"8 0", "34 0"}));
    // Bound to a fixed key, the binding has no effect here.
    g_KeyBindings[9] = '1';
    EXPECT_EQ(HandleMatchKey('1'), 1);
    // Only the substitution arrives and no message 8. The playing rows are as the team was loaded,
    // and there the first bench row is 2.
    EXPECT_EQ(Received(), (std::vector<std::string>{"87 2"}));
}

TEST_F(MatchKeysTest, CheatWordsComeFirstAndReachTheHudSoundsAndLadder) {
    PortOverride<MatchPort, Sounds> sounds(GameSingletons::MatchPort);
    // 200 is none of the letters typed below, so neither binding can take a key of a word.
    g_KeyBindings[8] = g_KeyBindings[9] = 200;
    // Only the key that completes a word counts as handled.
    EXPECT_EQ(Type("RINGBELL"), 1);
    EXPECT_EQ(Type("FERRIN"), 1);
    EXPECT_EQ(Type("OPENGATES"), 1);
    // The word takes the key before the Jump binding does.
    g_KeyBindings[9] = 'S';
    // S is the last letter of the word and occurs nowhere else in it. The key completes the word
    // first, so no jump message follows, and the notice comes a second time while unlocked stays
    // 1.
    EXPECT_EQ(Type("OPENGATES"), 1);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(sounds->played, (std::vector<int>{190, 69}));
    EXPECT_EQ(hud->said,
              (std::vector<std::string>{"Ferrin, it's good to see you 0 1500", "Hidden teams enabled 0 1500",
                                        "Hidden teams enabled 0 1500"}));
    EXPECT_EQ(TheMatch()->GetLadder()->unlocked, 1);
}

TEST_F(MatchKeysTest, RestoringShapesUndoesEveryRescale) {
    EngineObject& dromer = *TheSceneman()->GetObject(2);
    ASSERT_GT(dromer.GetComponentCount(), 3);
    const int parts[] = {1, 2, 3};
    // Two equal rescales multiply: x goes from 1 to 2 and then to 4. The rescaled field is 1 after
    // both, so it is a flag and does not count the calls.
    RescaleDromerParts(parts, 3, 2.0f, 0.5f, 3.0f);
    RescaleDromerParts(parts, 3, 2.0f, 0.5f, 3.0f);
    ModComp& part = *dromer.GetComponent(2);
    if (part.GetFlags() & kModCompNoGeometry) GTEST_SKIP() << "the sample part has no geometry";
    EXPECT_EQ(part.world.scale.x, 4.0f);
    EXPECT_EQ(part.rescaled, 1);
    g_KeyBindings[8] = g_KeyBindings[9] = 200;
    EXPECT_EQ(Type("TRUEFORM"), 1);
    EXPECT_EQ(part.world.scale.x, 1.0f);
    EXPECT_EQ(part.world.scale.y, 1.0f);
    EXPECT_EQ(part.world.scale.z, 1.0f);
    EXPECT_EQ(part.rescaled, 0);
    EXPECT_EQ(part.local.translation.x, 1.0f);
}

using ScoreTest = SceneTest;

TEST_F(ScoreTest, RedCountsForTheAwaySideBlueForTheHomeSide) {
    MakeScene();
    Match& match = *TheMatch();
    match.ResetScores();
    EXPECT_EQ(match.GetHomeScore(), 0);
    EXPECT_EQ(match.GetAwayScore(), 0);
    EXPECT_EQ(g_LastScoringSide, 1);
    AddTeamScore(kBlueTeamScore);
    EXPECT_EQ(g_LastScoringSide, 0);
    AddTeamScore(kRedTeamScore);
    AddTeamScore(kRedTeamScore);
    // 3 is neither team's colour, so it adds nothing: one blue and two red scores leave 1 for home
    // and 2 for away, and the last side stays 1, the away side.
    AddTeamScore(3);
    EXPECT_EQ(g_LastScoringSide, 1);
    EXPECT_EQ(match.GetHomeScore(), 1);
    EXPECT_EQ(match.GetAwayScore(), 2);
}

TEST(RenderToggleTest, MenuCommandsFlipOnlyWithTheLibrary) {
    // No fixture puts the toggles back here, so the test saves and restores them itself. EXPECT
    // checks let the test run on after a failure, so the last line is still reached.
    const RenderToggles saved = g_RenderToggles;
    g_RenderToggles = RenderToggles{};
    EXPECT_EQ(ToggleRenderOption(kToggleTextureMapping), 0);
    EXPECT_EQ(g_RenderToggles.textureMapping, 0);
    g_RenderToggles.textureLibraryLoaded = true;
    g_RenderToggles.relightDrome = false;
    // The return value is the new state of the option, as the 1 and then 0 for option 2 show.
    // Switching the texture mapping also sets relightDrome, which was cleared above so that this
    // can be seen.
    EXPECT_EQ(ToggleRenderOption(kToggleTextureMapping), 1);
    EXPECT_TRUE(g_RenderToggles.relightDrome);
    EXPECT_EQ(ToggleRenderOption(kToggleTextureOption2), 1);
    EXPECT_EQ(ToggleRenderOption(kToggleTextureOption2), 0);
    EXPECT_EQ(ToggleRenderOption(kToggleTextureOption1), 1);
    // 141 is not a toggle command here: 0 comes back and the mapping keeps its 1.
    EXPECT_EQ(ToggleRenderOption(141), 0);
    EXPECT_EQ(g_RenderToggles.textureMapping, 1);
    g_RenderToggles = saved;
}

}  // namespace
}  // namespace scenetest

/*
 * Sends gamepad button and axis events to the mapping functions and checks which keyboard keys
 * come out. A recording port stands in for the key input, so a posted key ends up as text in
 * g_posted, and Posted() hands that list over and empties it. The mapping chooses menu keys or
 * action keys from the app state and the match state, which StartMatch sets together. Held keys,
 * bindings and the log are global, so the fixture resets them around a test. The last two suites
 * check the input log and the key names without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/GameOptions.h"
#include "app/core/IniFile.h"
#include "scene/DeviceObjects.h"
#include "scene/GamepadMapping.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/PortOverride.h"

namespace scenetest {
namespace {

// In binding order: entry 4 is Attack (83), 5 SpeedBurst (68), 6 Shoot (32) and 9 Jump (69). The
// fixture copies it back before and after a test because one test rebinds an entry.
constexpr uint32_t kDefaultBindings[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};

// At namespace scope so that the static helpers Posted and Press can read it without a handle on
// the PostedKeys object inside the override.
std::vector<std::string> g_posted;

struct PostedKeys : InertInputKeys {
    void PostKeyDown(int key) override { g_posted.push_back("down " + std::to_string(key)); }
    void PostKeyUp(int key) override { g_posted.push_back("up " + std::to_string(key)); }
};

// Numbers as OnGamepadButton takes them; kSouth is the button that the settings and the log call
// A.
enum Button : int { kSouth = 0, kEast = 1, kWest = 2, kBack = 4, kGuide = 5, kStart = 6, kLeftShoulder = 9 };
enum : int { kDPadUp = 11, kDPadLeft = 13 };

// Gamepad input with the keys it posts recorded; a match can be started.
class GamepadMappingTest : public SceneTest {
protected:
    // The list is cleared after the recording port goes in, so a test starts with nothing posted.
    // The lobby state makes menu keys the starting point.
    void SetUp() override {
        SceneTest::SetUp();
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        ResetGamepadMapping();
        g_InputEventLog.Clear();
        m_keys.emplace(GameSingletons::InputPort);
        g_posted.clear();
        g_AppContext.appState = kAppStateLobby;
    }
    // The order matters: the mapping is reset while the recording port is still in place, and
    // g_KeyboardDevice is nulled before the device it points to is destroyed.
    void TearDown() override {
        ResetGamepadMapping();
        m_keys.reset();
        g_KeyboardDevice = nullptr;
        m_device.reset();
        g_GameSingletons[GameSingletons::Options].Destroy();
        g_AppContext.appState = kAppStateLobby;
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        SceneTest::TearDown();
    }
    // Until this object exists the mapping gives its defaults and leaves the Gamepad section
    // unread. TearDown destroys it.
    void WithOptions() { g_GameSingletons[GameSingletons::Options].Reset(new GameOptions); }
    // Action keys need both match state 1 and kAppStateMatch. The device is built with the address
    // of m_def, so m_def is filled first and, being declared earlier, also outlives it.
    void StartMatch() {
        WithOptions();
        MakeScene();
        TheMatch()->SetMatchState(1);
        m_def = NullDef("Keyboard", 20);
        m_device = std::make_unique<KeyboardDeviceObj>(86, &m_def);
        g_KeyboardDevice = m_device.get();
        g_AppContext.appState = kAppStateMatch;
    }
    // A second call in a row gives an empty list, so an expectation sees just the events since the
    // one before. Calling it for its effect alone drops earlier events.
    static std::vector<std::string> Posted() {
        std::vector<std::string> out = g_posted;
        g_posted.clear();
        return out;
    }
    // Uses pad 1. Keys left unread from earlier calls would show up in the result too.
    static std::vector<std::string> Press(int button) {
        OnGamepadButton(1, button, true);
        OnGamepadButton(1, button, false);
        return Posted();
    }

private:
    std::optional<PortOverride<InputKeys, PostedKeys>> m_keys;
    ObjectDef m_def;
    std::unique_ptr<KeyboardDeviceObj> m_device;
};

using Keys = std::vector<std::string>;

// A gives Enter (13), B and Start both give Escape (27). D-pad up gives 37, the left arrow, the
// same key as a stick pushed up in a menu.
TEST_F(GamepadMappingTest, ButtonsGiveMenuKeysOutsideAMatch) {
    EXPECT_EQ(Press(kSouth), (Keys{"down 13", "up 13"}));
    EXPECT_EQ(Press(kEast), (Keys{"down 27", "up 27"}));
    EXPECT_EQ(Press(kStart), (Keys{"down 27", "up 27"}));
    EXPECT_EQ(Press(kDPadUp), (Keys{"down 37", "up 37"}));
    EXPECT_EQ(Press(kWest), Keys{});  // no menu key
    EXPECT_EQ(Press(kGuide), Keys{});
}

TEST_F(GamepadMappingTest, ButtonsGiveTheirActionKeysInARunningMatch) {
    StartMatch();
    // Attack, Jump and SpeedBurst come from the keyboard bindings; 71, 9 and 49 are not in that
    // table, so these actions have keys of their own.
    const struct {
        int button;
        Keys keys;
    } cases[] = {
        {kSouth, {"down 83", "up 83"}},         // Attack, the keyboard's key
        {kEast, {"down 69", "up 69"}},          // Jump
        {kWest, {"down 68", "up 68"}},          // SpeedBurst
        {kLeftShoulder, {"down 71", "up 71"}},  // Goalie
        {kBack, {"down 9", "up 9"}},            // Camera
        {kDPadLeft, {"down 49", "up 49"}},      // Substitute1
        {kDPadUp, {}},                          // None
        {kGuide, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Press(c.button), c.keys) << c.button;
    // Rebinding Attack on the keyboard changes A from the next press on.
    g_KeyBindings[4] = 'K';
    EXPECT_EQ(Press(kSouth), (Keys{"down 75", "up 75"}));
    // A paused match gives menu keys.
    TheMatch()->SetMatchState(2);
    EXPECT_EQ(Press(kSouth), (Keys{"down 13", "up 13"}));
}

// The key is remembered at the press, not looked up again at the release. A goes down as 13 in the
// lobby and must come up as 13 in the match; posting 83 instead would leave 13 stuck down. The
// second half crosses the other way with 83.
TEST_F(GamepadMappingTest, ASourceReleasesTheKeyItPressed) {
    OnGamepadButton(1, kSouth, true);
    StartMatch();
    OnGamepadButton(1, kSouth, false);
    EXPECT_EQ(Posted(), (Keys{"down 13", "up 13"}));
    OnGamepadButton(1, kSouth, true);
    OnGamepadButton(1, kSouth, true);  // already held: nothing
    g_AppContext.appState = kAppStateLobby;
    OnGamepadButton(1, kSouth, false);
    EXPECT_EQ(Posted(), (Keys{"down 83", "up 83"}));
}

// A press needs a value above 16384, a release one of 8192 or less. In between the state stays as
// it was: 10000 posts nothing while the key is held and nothing after its release, so a trigger
// resting near one limit does not flicker.
TEST_F(GamepadMappingTest, TriggersPressWithHysteresis) {
    StartMatch();
    const struct {
        int value;
        Keys keys;
    } steps[] = {{16384, {}},       {20000, {"down 32"}}, {10000, {}},          {8193, {}},
                 {8000, {"up 32"}}, {10000, {}},          {16385, {"down 32"}}, {8192, {"up 32"}}};
    for (const auto& s : steps) {
        OnGamepadAxis(1, kPadAxisRightTrigger, s.value);
        EXPECT_EQ(Posted(), s.keys) << s.value;
    }
    // The left trigger is bound to nothing by default.
    OnGamepadAxis(1, kPadAxisLeftTrigger, 30000);
    EXPECT_EQ(Posted(), Keys{});
}

// Directions use the same press limit as triggers: -16384 posts nothing. Going from full right to
// -20000 in one event posts the press of 37 before the release of 39, so both keys are down for a
// moment.
TEST_F(GamepadMappingTest, StickDirectionsPressAndRelease) {
    // Menus: up and left give Left, down and right give Right.
    const struct {
        int axis, value;
        Keys keys;
    } menuSteps[] = {{kPadAxisLeftY, -16384, {}},
                     {kPadAxisLeftY, -32768, {"down 37"}},
                     {kPadAxisLeftX, 32767, {"down 39"}},
                     {kPadAxisLeftY, 0, {"up 37"}},
                     {kPadAxisLeftX, -20000, {"down 37", "up 39"}},
                     {kPadAxisLeftX, 0, {"up 37"}}};
    for (const auto& s : menuSteps) {
        OnGamepadAxis(1, s.axis, s.value);
        EXPECT_EQ(Posted(), s.keys) << s.axis << " " << s.value;
    }
    // Both axes are back at 0 here, so no menu key is still held when the match begins.
    StartMatch();
    const struct {
        int axis, value;
        Keys keys;
    } matchSteps[] = {{kPadAxisLeftY, -32768, {"down 38"}},
                      {kPadAxisLeftX, 32767, {"down 39"}},
                      {kPadAxisLeftY, 0, {"up 38"}},
                      {kPadAxisLeftY, 16385, {"down 40"}},
                      {kPadAxisLeftX, -16385, {"down 37", "up 39"}}};
    for (const auto& s : matchSteps) {
        OnGamepadAxis(1, s.axis, s.value);
        EXPECT_EQ(Posted(), s.keys) << s.axis << " " << s.value;
    }
    // Source 1 is the stick pulled down, whose action Stop is the one behind key 40 posted above.
    EXPECT_STREQ(GetStickSource(1).action, "Stop");
}

// A -1 in axis or button marks the one not used. Exactly 8192 either way leaves the active pad
// alone, 8193 changes it. The last row is a button release (value 0), and it makes pad 4 active as
// well.
TEST_F(GamepadMappingTest, TheActivePadMovedBeyond8192OrPressedAButton) {
    const struct {
        uint32_t pad;
        int axis, button, value;
        uint32_t active;
    } steps[] = {{7, 0, -1, 8192, 0},  {7, 3, -1, 8193, 7},  {9, -1, 2, 1, 9},
                 {3, 4, -1, -8192, 9}, {3, 2, -1, -8193, 3}, {4, -1, 5, 0, 4}};
    for (const auto& s : steps) {
        if (s.button >= 0) {
            OnGamepadButton(s.pad, s.button, s.value != 0);
        } else {
            OnGamepadAxis(s.pad, s.axis, s.value);
        }
        EXPECT_EQ(GetActiveGamepadId(), s.active) << s.pad;
    }
}

TEST_F(GamepadMappingTest, UnpluggingReleasesEveryHeldKey) {
    StartMatch();
    OnGamepadButton(1, kSouth, true);
    OnGamepadAxis(2, kPadAxisRightTrigger, 30000);
    OnGamepadAxis(2, kPadAxisLeftX, -30000);
    // Drops the three presses, leaving just the releases to compare.
    Posted();
    OnGamepadRemoved();
    // Removal takes no pad number, so keys held by pads 1 and 2 both come up. They come as stick,
    // button, trigger, not in the order they were pressed.
    EXPECT_EQ(Posted(), (Keys{"up 37", "up 83", "up 32"}));
    // The trigger starts from released again.
    OnGamepadAxis(1, kPadAxisRightTrigger, 20000);
    EXPECT_EQ(Posted(), Keys{"down 32"});
}

TEST_F(GamepadMappingTest, TheSectionIsReadOnceCaseBlind) {
    WriteIniString("Gamepad", "A", "shoot");
    WriteIniString("Gamepad", "B", "Dance");
    // No options object yet: the defaults are given and nothing is read.
    EXPECT_STREQ(GetGamepadBinding(0).action, "Attack");
    StartMatch();
    EXPECT_STREQ(GetGamepadBinding(0).button, "A");
    EXPECT_STREQ(GetGamepadBinding(0).action, "Shoot");
    // An unknown action name unbinds the button instead of leaving its default.
    EXPECT_STREQ(GetGamepadBinding(1).action, "None");
    // Entry 7 was not written here and has Shoot too, so one action may sit on two buttons.
    EXPECT_STREQ(GetGamepadBinding(7).action, "Shoot");
    // One past the last of the 14 entries gives an empty name, not a read outside the table.
    EXPECT_STREQ(GetGamepadBinding(14).button, "");
    EXPECT_EQ(GetGamepadButtonCount(), 14);
    EXPECT_EQ(Press(kSouth), (Keys{"down 32", "up 32"}));
    EXPECT_EQ(Press(kEast), Keys{});
    // Read once a run: a later change waits for the next start.
    WriteIniString("Gamepad", "A", "Pass");
    EXPECT_EQ(Press(kSouth), (Keys{"down 32", "up 32"}));
    // The program never writes the section.
    EXPECT_EQ(ReadIniString("Gamepad", "X", "(missing)"), "(missing)");
}

TEST_F(GamepadMappingTest, GamepadKeysAreLoggedWithTheirSource) {
    StartMatch();
    OnGamepadButton(1, kSouth, true);
    OnGamepadAxis(1, kPadAxisLeftY, -30000);
    ASSERT_EQ(GetInputLogCount(), 2);
    // The newest entry comes first, so the stick, moved after the button press, is entry 0.
    InputLogEntry stick = GetInputLogEntry(0);
    EXPECT_STREQ(stick.source, "Stick up");
    EXPECT_STREQ(stick.action, "Forward");
    EXPECT_EQ(stick.code, 38u);
    EXPECT_TRUE(stick.down);
    InputLogEntry button = GetInputLogEntry(1);
    EXPECT_STREQ(button.source, "A");
    EXPECT_STREQ(button.action, "Attack");
    EXPECT_EQ(button.timeMs, 1000u);
    // A has not been released, so its key still counts as down.
    EXPECT_TRUE(IsInputCodeDown(83));
}

// Forty events with codes 200 to 239 leave the last 32, 208 to 239, the newest stamped 100 + 39 =
// 139. Even steps are presses and odd ones releases, so 238 ends down and 239 up.
TEST(InputEventLogTest, ARingOf32NewestFirst) {
    InputEventLog log;
    g_FixedClockEnabled = true;
    for (uint32_t i = 0; i < 40; ++i) {
        g_FixedClockMs = static_cast<int32_t>(100 + i);
        log.Log("Keyboard", 200 + i, i % 2 == 0, nullptr);
    }
    g_FixedClockEnabled = false;
    EXPECT_EQ(log.Count(), 32);
    EXPECT_EQ(log.Entry(0).code, 239u);
    EXPECT_EQ(log.Entry(0).timeMs, 139u);
    EXPECT_EQ(log.Entry(31).code, 208u);
    EXPECT_EQ(log.Entry(32).code, 0u);  // past the count
    EXPECT_EQ(log.Entry(-1).code, 0u);
    EXPECT_FALSE(log.IsCodeDown(239));
    EXPECT_TRUE(log.IsCodeDown(238));
    log.Log("Keyboard", 1000, true, nullptr);  // no state kept for codes of 256 and up
    EXPECT_FALSE(log.IsCodeDown(1000));
    EXPECT_EQ(log.Entry(0).code, 1000u);

    InputEventLog fresh;
    fresh.Log("Mouse", 1, true, nullptr);
    EXPECT_EQ(fresh.Count(), 1);
    EXPECT_STREQ(fresh.Entry(0).source, "Mouse");
}

// A name the port does not know comes out as "?", even where KeyCodeName returns null, so callers
// can print the result directly.
TEST(KeyNameTest, MouseDigitsLettersAndUnknownCodes) {
    std::optional<PortOverride<InputKeys, InertInputKeys>> keys(std::in_place, GameSingletons::InputPort);
    EXPECT_STREQ(GetKeyName(1), "Left mouse");
    EXPECT_STREQ(GetKeyName(2), "Right mouse");
    EXPECT_STREQ(GetKeyName('7'), "7");
    EXPECT_STREQ(GetKeyName('Q'), "Q");
    EXPECT_STREQ(GetKeyName(13), "?");
    struct ReturnOnly : InertInputKeys {
        const char* KeyCodeName(int code) override { return code == 13 ? "Return" : nullptr; }
    };
    // Takes the first override off before the next goes on the same port.
    keys.reset();
    PortOverride<InputKeys, ReturnOnly> named(GameSingletons::InputPort);
    EXPECT_STREQ(GetKeyName(13), "Return");
    EXPECT_STREQ(GetKeyName(500), "?");
}

}  // namespace
}  // namespace scenetest

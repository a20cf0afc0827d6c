/*
 * Checks the path from an SDL event to a key command: the window's event watch puts events in a
 * queue, and draining the queue turns scancodes and pad inputs into virtual-key codes that press
 * and release keys. Table and name tests come first, then events built by hand and sent to a
 * running match, then SDL virtual joysticks that are plugged in, pressed and removed. The event
 * tests share the global gamepad mapping and input log, which their fixtures reset. A queued event
 * changes no key and opens no pad until the queue is drained.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/GameOptions.h"
#include "app/shell/Events.h"
#include "app/shell/Gamepad.h"
#include "app/shell/Hotkeys.h"
#include "app/shell/KeyCodes.h"
#include "app/shell/Splash.h"
#include "scene/DeviceObjects.h"
#include "scene/GamepadMapping.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "tests/app/shell/WindowRunFixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/PortOverride.h"

namespace {

using scenetest::Deliveries;
using scenetest::NullDef;
using scenetest::RecordingHandler;

// Virtual-key codes in binding order: the arrows up, down, left and right, then S, D, space, C, F
// and E. The match tests rely on these, so their fixture copies them over the live bindings before
// and after a test.
constexpr uint32_t kDefaultBindings[kKeyBindingCount] = {38, 40, 37, 39, 83, 68, 32, 67, 70, 69};

// The order matters because codes repeat. 13 belongs to both Return and keypad Enter, and 16 and
// 17 to both the left and the right key, so a search from code to scancode ends at the first pair.
TEST(ScancodeTableTest, The67PairsInSearchOrder) {
    const ScancodeVirtualKey expected[] = {
        {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},
        {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_MINUS, 189},
        {SDL_SCANCODE_EQUALS, 187},
        {SDL_SCANCODE_LEFTBRACKET, 219},
        {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_BACKSLASH, 220},
        {SDL_SCANCODE_SEMICOLON, 186},
        {SDL_SCANCODE_APOSTROPHE, 222},
        {SDL_SCANCODE_GRAVE, 192},
        {SDL_SCANCODE_COMMA, 188},
        {SDL_SCANCODE_PERIOD, 190},
        {SDL_SCANCODE_SLASH, 191},
        {SDL_SCANCODE_NONUSBACKSLASH, 226},
        {SDL_SCANCODE_CAPSLOCK, 20},
        {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F2, 113},
        {SDL_SCANCODE_F3, 114},
        {SDL_SCANCODE_F4, 115},
        {SDL_SCANCODE_F5, 116},
        {SDL_SCANCODE_F6, 117},
        {SDL_SCANCODE_F7, 118},
        {SDL_SCANCODE_F8, 119},
        {SDL_SCANCODE_F9, 120},
        {SDL_SCANCODE_F10, 121},
        {SDL_SCANCODE_F11, 122},
        {SDL_SCANCODE_F12, 123},
        {SDL_SCANCODE_PRINTSCREEN, 44},
        {SDL_SCANCODE_SCROLLLOCK, 145},
        {SDL_SCANCODE_PAUSE, 19},
        {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_END, 35},
        {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_KP_1, 97},
        {SDL_SCANCODE_KP_2, 98},
        {SDL_SCANCODE_KP_3, 99},
        {SDL_SCANCODE_KP_4, 100},
        {SDL_SCANCODE_KP_5, 101},
        {SDL_SCANCODE_KP_6, 102},
        {SDL_SCANCODE_KP_7, 103},
        {SDL_SCANCODE_KP_8, 104},
        {SDL_SCANCODE_KP_9, 105},
        {SDL_SCANCODE_KP_0, 96},
        {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_APPLICATION, 93},
        {SDL_SCANCODE_LCTRL, 17},
        {SDL_SCANCODE_RCTRL, 17},
        {SDL_SCANCODE_LSHIFT, 16},
        {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LGUI, 91},
        {SDL_SCANCODE_RGUI, 92},
    };
    auto table = ScancodeVirtualKeyTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].scancode, expected[i].scancode) << i;
        EXPECT_EQ(table[i].virtualKey, expected[i].virtualKey) << i;
        // With an unknown keycode the answer can come from the scancode alone.
        EXPECT_EQ(ScancodeToVirtualKey(expected[i].scancode, SDLK_UNKNOWN), expected[i].virtualKey) << i;
    }
}

TEST(KeyNamesTest, PlatformNamesOfTheFirstPair) {
    PortOverride<InputKeys, ShellInputKeys> keys(GameSingletons::InputPort, nullptr);
    EXPECT_STREQ(GetKeyName(13), "Return");  // not "Keypad Enter"
    EXPECT_STREQ(GetKeyName(38), "Up");
    EXPECT_STREQ(GetKeyName(17), "Left Ctrl");
    EXPECT_STREQ(GetKeyName('G'), "G");
    EXPECT_STREQ(GetKeyName(121), "F10");
    // 255 is in none of the pairs and gives the placeholder.
    EXPECT_STREQ(GetKeyName(255), "?");
}

// Builds a key event from nothing. The type and the down flag both tell press from release, so
// they are set together.
SDL_Event KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.down = down;
    e.key.repeat = repeat;
    e.key.scancode = scancode;
    e.key.key = key;
    return e;
}

SDL_Event PadButton(SDL_JoystickID pad, SDL_GamepadButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
    e.gbutton.which = pad;
    e.gbutton.button = static_cast<Uint8>(button);
    e.gbutton.down = down;
    return e;
}

// An axis value runs from -32768 to 32767, with up and left negative; a trigger rests at 0.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GamepadAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    e.gaxis.which = pad;
    e.gaxis.axis = static_cast<Uint8>(axis);
    e.gaxis.value = value;
    return e;
}

// A running match whose keyboard device records its key commands; SDL events
// go through the real event watches.
class MatchInputTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        ResetGamepadMapping();
        g_InputEventLog.Clear();
        // The override sits in an optional so that TearDown can end it at a chosen point, before
        // the members are destroyed.
        m_keys.emplace(GameSingletons::InputPort, &ctx);
        g_AppContext.windowReady = true;
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
        MakeScene();
        TheMatch()->SetMatchState(1);
        // The device is given a pointer to def, so def is declared before it and outlives it.
        def = NullDef("Keyboard", 20);
        device = std::make_unique<KeyboardDeviceObj>(86, &def);
        handler = std::make_unique<RecordingHandler>(device.get(), kKeyCommandMessage);
        device->AddMessageHandler(handler.get());
        g_KeyboardDevice = device.get();
        g_AppContext.appState = kAppStateMatch;
    }
    void TearDown() override {
        g_AppContext.appState = kAppStateLobby;
        // Cleared before the held keys are released, so that the releases do not go to a device
        // about to be destroyed.
        g_KeyboardDevice = nullptr;
        ReleaseHeldKeys(ctx);
        // The device goes first, while the handler registered with it still exists.
        device.reset();
        ResetGamepadMapping();
        m_keys.reset();
        g_AppContext.windowReady = false;
        g_GameSingletons[GameSingletons::Options].Destroy();
        std::copy(std::begin(kDefaultBindings), std::end(kDefaultBindings), g_KeyBindings);
        SceneTest::TearDown();
    }
    // Through the window's watch and the loop's drain, the gamepads' too.
    void Send(const SDL_Event& e) {
        SDL_Event copy = e;
        OnSdlEvent(&ctx, &copy);
        DrainEventQueue(ctx);
    }
    // Deliveries is one shared list. Emptying it here means that a call returns just the commands
    // since the last one.
    static std::vector<int> Commands() {
        std::vector<int> out;
        for (const auto& d : Deliveries()) out.push_back(d.value);
        Deliveries().clear();
        return out;
    }

    TestWindowRun m_run;
    WindowContext& ctx = m_run.window;
    ObjectDef def;
    std::unique_ptr<KeyboardDeviceObj> device;
    std::unique_ptr<RecordingHandler> handler;

private:
    std::optional<PortOverride<InputKeys, ShellInputKeys>> m_keys;
};

TEST_F(MatchInputTest, KeyEventsReachTheKeyboardDevice) {
    // Left gives no command on its first press; the second press, 300 ms after the first, gives
    // 17. S gives 11 going down and 12 coming up, and the pad's A button the same pair. The
    // trigger gives 22 at 20000 and 23 on falling to 8000, so the first counts as pressed and the
    // second as released.
    const struct {
        int ms;
        SDL_Event event;
        std::vector<int> commands;
    } steps[] = {
        {2000, KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT), {}},
        {2100, KeyEvent(false, SDL_SCANCODE_LEFT, SDLK_LEFT), {}},
        {2300, KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT), {17}},
        {2310, KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT, true), {}},  // auto-repeat
        {3000, KeyEvent(false, SDL_SCANCODE_LEFT, SDLK_LEFT), {}},
        {4000, KeyEvent(true, SDL_SCANCODE_S, SDLK_S), {11}},
        {4100, KeyEvent(false, SDL_SCANCODE_S, SDLK_S), {12}},
        {5000, PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH, true), {11}},  // A presses the Attack key
        {5100, PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH, false), {12}},
        {6000, PadAxis(3, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 20000), {22}},
        {6500, PadAxis(3, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 8000), {23}},
    };
    for (const auto& s : steps) {
        g_FixedClockMs = s.ms;
        Send(s.event);
        EXPECT_EQ(Commands(), s.commands) << s.ms;
    }
    // Every key event but the repeat is logged, the gamepad's under its button.
    EXPECT_EQ(GetInputLogCount(), 10);
    // Entry 0 is the newest. Counting back from the trigger's release, entry 4 is the release of
    // S, code 83.
    EXPECT_STREQ(GetInputLogEntry(0).source, "RightTrigger");
    EXPECT_STREQ(GetInputLogEntry(4).source, "Keyboard");
    EXPECT_EQ(GetInputLogEntry(4).code, 83u);
}

// Queued for the loop as every event is: past half the queue a burst of stick
// motions (a stick moved through a load aside) takes one place per axis, so
// that the button behind it is not lost, and the stick ends where it went last.
TEST_F(MatchInputTest, ABurstOfStickMotionsKeepsTheButtonBehindIt) {
    const int motions = 2 * kEventQueueSize;
    // Even steps move Y and odd ones X. Only the last two, one for each axis, carry -32000, so the
    // stick ends up and left only if the latest values are kept.
    for (int i = 0; i < motions; ++i) {
        SDL_Event e = PadAxis(3, i % 2 ? SDL_GAMEPAD_AXIS_LEFTX : SDL_GAMEPAD_AXIS_LEFTY,
                              Sint16(i >= motions - 2 ? -32000 : 0));
        OnSdlEvent(&ctx, &e);
    }
    SDL_Event press = PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH, true);
    OnSdlEvent(&ctx, &press);
    // The motions take half the queue, however many came, and the button takes one place more.
    EXPECT_EQ(QueuedEventCount(ctx), kEventQueueSize / 2 + 1);
    DrainEventQueue(ctx);
    EXPECT_TRUE(GetStickSource(0).held);  // up
    EXPECT_TRUE(GetStickSource(2).held);  // left
    EXPECT_TRUE(GetGamepadSource(GamepadButtonToBinding(SDL_GAMEPAD_BUTTON_SOUTH)).held);
}

TEST_F(MatchInputTest, HoldingStopGivesEightAtTheFirstTickPast250) {
    g_FixedClockMs = 2000;
    Send(KeyEvent(true, SDL_SCANCODE_DOWN, SDLK_DOWN));
    // The ticks come 100, 250, 284 and 317 ms after the press. Exactly 250 is not yet past the
    // limit; 284 is the first that is and gives 8, and 317 must not give it again.
    for (int ms : {2100, 2250, 2284, 2317}) {
        g_FixedClockMs = ms;
        TheMatch()->UpdateMatchClock();
        device->UpdateHeldKeys();
    }
    EXPECT_EQ(Commands(), std::vector<int>{8});
}

TEST_F(MatchInputTest, LosingTheFocusReleasesKeysToTheDevice) {
    g_AppContext.hasFocus = true;
    g_FixedClockMs = 2000;
    Send(KeyEvent(true, SDL_SCANCODE_D, SDLK_D));
    EXPECT_EQ(device->GetHeldKeys(), 0x10u);
    // Throws away the command of the press, so that the 21 below can come only from the release.
    Commands();
    SDL_Event lost{};
    lost.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    Send(lost);
    EXPECT_EQ(device->GetHeldKeys(), 0u);
    EXPECT_EQ(Commands(), std::vector<int>{21});
}

TEST_F(MatchInputTest, TheFocusPausesAndResumesTheMatchUnlessThePauseKeyPausedIt) {
    auto focus = [this](bool gained) {
        SDL_Event e{};
        e.type = gained ? SDL_EVENT_WINDOW_FOCUS_GAINED : SDL_EVENT_WINDOW_FOCUS_LOST;
        Send(e);
    };
    g_AppContext.hasFocus = true;
    focus(false);
    EXPECT_EQ(TheMatch()->GetMatchState(), 2);
    focus(true);
    EXPECT_EQ(TheMatch()->GetMatchState(), 1);

    TheMatch()->SetMatchPaused(0);  // paused by Escape: it stays paused
    focus(false);
    focus(true);
    EXPECT_EQ(TheMatch()->GetMatchState(), 2);

    // Paused by the Pause key: the focus leaves it to the key.
    g_AppContext.savedMatchState = 1;
    // The match is still paused here. With the saved state set to running, a resume by the focus
    // would show as 1; this flag must prevent it.
    ctx.pausedByKey = true;
    focus(false);
    focus(true);
    EXPECT_EQ(TheMatch()->GetMatchState(), 2);
}

// Gamepads through SDL's own virtual joysticks, their events through the
// window's watch and the loop's pump.
class VirtualGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        ResetGamepadMapping();
        g_InputEventLog.Clear();
        g_AppContext.appState = kAppStateLobby;
        g_AppContext.windowReady = true;
        // Watching starts before the gamepads do, so that the window's queue gets the
        // announcements of new pads.
        WatchWindowEvents(ctx);
        StartGamepadInput();
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMEPAD));
        // Clears the whole description and sets its version, so it must come before the fields are
        // filled in.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        // The counts cover SDL's gamepad axes and buttons in full, so a gamepad button constant
        // serves as the joystick's button index too.
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "Test pad";
    }
    void TearDown() override {
        StopGamepadInput();
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMEPAD));
        StopWatchingWindowEvents(ctx);
        g_AppContext.windowReady = false;
        // Drops what is still in SDL's queue, over the full range of event types, so that the next
        // test does not get it. It comes before the event subsystem is given up.
        SDL_FlushEvents(0, 0xFFFF);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        ReleaseHeldKeys(ctx);
        ResetGamepadMapping();
    }

    TestWindowRun run;
    WindowContext& ctx = run.window;
    SDL_VirtualJoystickDesc desc;

private:
    PortOverride<InputKeys, ShellInputKeys> m_keys{GameSingletons::InputPort, &ctx};
};

// Plugged in and out while the program runs.
TEST_F(VirtualGamepadTest, AddedAndRemovedWithoutARestart) {
    // The second round shows that removing a pad does not stop a new one from being opened.
    for (int round = 0; round < 2; ++round) {
        SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(id, 0u) << SDL_GetError();
        PumpEvents(ctx);
        SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
        ASSERT_NE(pad, nullptr) << "round " << round;  // the loop opened it
        SDL_Joystick* stick = SDL_GetGamepadJoystick(pad);
        ASSERT_TRUE(SDL_SetJoystickVirtualButton(stick, SDL_GAMEPAD_BUTTON_SOUTH, true));
        PumpEvents(ctx);
        // In the lobby the south button presses Enter, code 13; in a match the same button presses
        // a binding.
        EXPECT_EQ(ctx.events.keyDown[13], 1) << "round " << round;
        EXPECT_EQ(GetActiveGamepadId(), id);
        ASSERT_GE(GetInputLogCount(), 1);
        EXPECT_STREQ(GetInputLogEntry(0).source, "A");
        EXPECT_TRUE(GetInputLogEntry(0).down);

        // The button is still down when the pad goes; the key must come up all the same and the
        // release be logged.
        ASSERT_TRUE(SDL_DetachVirtualJoystick(id));
        PumpEvents(ctx);
        EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);
        EXPECT_EQ(ctx.events.keyDown[13], 0) << "round " << round;  // unplugging released it
        EXPECT_FALSE(GetInputLogEntry(0).down);
    }
}

// A pad plugged in before the start is announced before the window takes
// events: the start opens it.
TEST_F(VirtualGamepadTest, APadPluggedInBeforeTheStartIsOpenedByIt) {
    StopGamepadInput();
    // Stopping the gamepads may have ended the joystick subsystem too, and a virtual pad can be
    // attached only while it runs.
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    ASSERT_NE(id, 0u) << SDL_GetError();
    StartGamepadInput();
    EXPECT_NE(SDL_GetGamepadFromID(id), nullptr);
    ASSERT_TRUE(SDL_DetachVirtualJoystick(id));
    PumpEvents(ctx);
    EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// SDL calls its watches with its own locks held (the joystick lock among
// them): a pad is opened and its buttons posted when the loop drains the
// queue, never inside the watch, and never by SDL's pump alone.
TEST_F(VirtualGamepadTest, TheWatchOnlyQueuesAndTheLoopOpensAndPosts) {
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    ASSERT_NE(id, 0u) << SDL_GetError();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);
    // At least one, because SDL may announce a pad both as a joystick and as a gamepad.
    EXPECT_GE(QueuedEventCount(ctx), 1);
    DrainEventQueue(ctx);
    SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
    ASSERT_NE(pad, nullptr);

    ASSERT_TRUE(SDL_SetJoystickVirtualButton(SDL_GetGamepadJoystick(pad), SDL_GAMEPAD_BUTTON_SOUTH, true));
    SDL_PumpEvents();
    EXPECT_EQ(ctx.events.keyDown[13], 0);
    EXPECT_EQ(GetInputLogCount(), 0);
    DrainEventQueue(ctx);
    EXPECT_EQ(ctx.events.keyDown[13], 1);
    EXPECT_EQ(GetInputLogCount(), 1);

    ASSERT_TRUE(SDL_DetachVirtualJoystick(id));
    SDL_PumpEvents();
    // The key stays down after SDL's own pump, as the removal is still in the queue; PumpEvents
    // then drains it.
    EXPECT_EQ(ctx.events.keyDown[13], 1);
    PumpEvents(ctx);
    EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);
    EXPECT_EQ(ctx.events.keyDown[13], 0);
}

}  // namespace

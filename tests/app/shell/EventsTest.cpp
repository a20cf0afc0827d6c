/*
 * Feeds hand-made SDL events through the window's watch, queue and drain, and checks the text
 * lines a recording screen leaves in g_calls. Watch only queues, so a test can look at the queue
 * before DrainEventQueue or PumpEvents handles it, while Send does both steps for one event. The
 * state touched is global (application context, current screen, debug window, stop flag), so the
 * fixture sets it before a test and puts it back after. The tests after the fixture's need no
 * event queue: they check letterbox geometry, coordinate mapping, mouse flags, key translation and
 * render size limits against worked values.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/KeyCodes.h"
#include "app/shell/Splash.h"
#include "base/DecodeDeadline.h"
#include "devtools/DebugOverlay.h"
#include "frontend/Screen.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "scene/InputEventLog.h"
#include "tests/app/shell/WindowRunFixture.h"
#include "tests/support/ParamName.h"

namespace {

// Kept outside the screen so that the lines, including the one its destructor writes, outlive it.
std::vector<std::string> g_calls;

// Records what the routers hand to the current screen.
class RecordingScreen : public Screen {
public:
    // Tests compare whole lists, so a route that destroyed the screen by surprise would show up as
    // an extra line.
    ~RecordingScreen() override { g_calls.push_back("destroyed"); }
    int RouteKey(int message, int key) override {
        g_calls.push_back("key " + std::to_string(message) + " " + std::to_string(key));
        return 1;
    }
    int RouteMouse(int message, int x, int y) override {
        g_calls.push_back("mouse " + std::to_string(message) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        return 1;
    }
    int Draw() override {
        g_calls.push_back("draw");
        return 1;
    }
    int Tick() override {
        g_calls.push_back("tick");
        return 1;
    }
    void OnCommand(int, int) override {}
};

// The scancode is the key's position and the keycode is what the layout gives there. Tests pass
// them separately because translation uses both.
SDL_Event KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode key, SDL_Keymod mod = SDL_KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.down = down;
    e.key.scancode = scancode;
    e.key.key = key;
    e.key.mod = mod;
    return e;
}

SDL_Event ButtonEvent(bool down, Uint8 button, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.down = down;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MotionEvent(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

class EventsTest : public ::testing::Test {
protected:
    // Installs a fresh recording screen with the window marked ready. Current and previous state
    // are made equal, so a test starts with no state change outstanding, and focus starts false so
    // that a gain can be seen.
    void SetUp() override {
        g_calls.clear();
        g_AppContext.windowReady = true;
        g_AppContext.appState = kAppStateLobby;
        g_AppContext.hasFocus = false;
        g_PreviousAppState = kAppStateLobby;
        g_GameSingletons[GameSingletons::CurrentScreen].Reset<Screen>(new RecordingScreen);
        // Drops anything logged while the screen was being installed, so a test begins with an
        // empty list.
        g_calls.clear();
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
        g_AppContext.windowReady = false;
        g_AppContext.hasFocus = false;
        // The call is a toggle: without the check it would open the window for tests that never
        // did.
        if (IsDebugWindowOpen()) ToggleDebugWindow();
        ReleaseHeldKeys(ctx);  // keys left down would be released into a later test's device
        ClearStopForTests();   // a close calls off decodes for the rest of the process
    }
    // As SDL hands an event to the watch.
    void Watch(const SDL_Event& e) {
        // OnSdlEvent takes a pointer to a mutable event, while the tests pass temporaries by const
        // reference.
        SDL_Event copy = e;
        OnSdlEvent(&ctx, &copy);
    }
    // As the loop gets it: watched during a pump, then drained.
    void Send(const SDL_Event& e) {
        Watch(e);
        // Draining after each event means two sent moves never wait together, so tests of merging
        // or overflow use Watch instead.
        DrainEventQueue(ctx);
    }
    // Must stay declared before ctx, which refers to its window member: members are built in
    // declaration order.
    TestWindowRun m_run;
    WindowContext& ctx = m_run.window;
};

TEST_F(EventsTest, KeysBecomeKeyDownMessagesWithVirtualKeyCodes) {
    Send(KeyEvent(true, SDL_SCANCODE_Q, SDLK_A));  // a layout where Q's key gives 'a'
    Send(KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN));
    Send(KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN));  // repeats are posted too
    // 256 is the Windows WM_KEYDOWN message, 65 the virtual key 'A' and 13 Return. The first line
    // shows the letter coming from the keycode, not from the Q position.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"key 256 65", "key 256 13", "key 256 13"}));
    EXPECT_EQ(ctx.events.keyDown[65], 1);
    // The release carries the same scancode and keycode as the press, so it translates to 65 again
    // and clears the same entry.
    Send(KeyEvent(false, SDL_SCANCODE_Q, SDLK_A));
    EXPECT_EQ(ctx.events.keyDown[65], 0);
    EXPECT_EQ(g_calls.size(), 3u);  // releases never reach a screen
}

TEST_F(EventsTest, AltChordsF1AndUnmappedKeysGiveNothing) {
    // Either Alt modifier is enough to swallow the key, and the chord does not mark X as held
    // either.
    Send(KeyEvent(true, SDL_SCANCODE_X, SDLK_X, SDL_KMOD_LALT));
    Send(KeyEvent(true, SDL_SCANCODE_X, SDLK_X, SDL_KMOD_RALT));
    // Left Alt and F13 have no virtual key: both translate to 0 in the VirtualKeyTest table below.
    Send(KeyEvent(true, SDL_SCANCODE_LALT, SDLK_LALT));
    Send(KeyEvent(true, SDL_SCANCODE_F13, SDLK_F13));
    Send(KeyEvent(true, SDL_SCANCODE_F1, SDLK_F1));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(ctx.events.keyDown[int{'X'}], 0);
    EXPECT_EQ(ctx.events.keyDown[112], 1);  // F1 is recorded though no screen sees it
}

TEST_F(EventsTest, F2TogglesTheDebugWindowAndNeverReachesTheScreen) {
    Send(KeyEvent(true, SDL_SCANCODE_F2, SDLK_F2));
    EXPECT_TRUE(IsDebugWindowOpen());
    // No release comes between the two presses, so each key-down toggles by itself.
    Send(KeyEvent(true, SDL_SCANCODE_F2, SDLK_F2));
    EXPECT_FALSE(IsDebugWindowOpen());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventsTest, MouseButtonsBecomeButtonMessagesAndAreLogged) {
    // The log is global and its exact count is checked below, so entries from earlier tests must
    // go first.
    g_InputEventLog.Clear();
    // The Windows messages expected below are 513 and 514 for left down and up, 516 and 517 for
    // right down and up, and 512 for a move.
    Send(ButtonEvent(true, SDL_BUTTON_LEFT, 10, 20));
    Send(ButtonEvent(false, SDL_BUTTON_LEFT, 11, 21));
    Send(ButtonEvent(true, SDL_BUTTON_RIGHT, 12, 22));
    Send(ButtonEvent(false, SDL_BUTTON_RIGHT, 13, 23));
    // The middle button produces neither a screen message nor a log entry, which is why five
    // button events give four of each.
    Send(ButtonEvent(true, SDL_BUTTON_MIDDLE, 14, 24));
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_X2MASK;
    // Fractions are cut off, not rounded: 30.9 arrives as 30 and 40.2 as 40.
    motion.motion.x = 30.9f;
    motion.motion.y = 40.2f;
    Send(motion);
    // Without a window the letterbox is empty and coordinates pass unchanged.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mouse 513 10,20", "mouse 514 11,21", "mouse 516 12,22",
                                                 "mouse 517 13,23", "mouse 512 30,40"}));
    // The two buttons are logged as codes 1 and 2; the middle one is not.
    ASSERT_EQ(GetInputLogCount(), 4);
    // Entry 0 is the newest, here the right button's release (code 2, up). Entry 3 is the oldest,
    // the left button's press (code 1, down).
    EXPECT_STREQ(GetInputLogEntry(0).source, "Mouse");
    EXPECT_EQ(GetInputLogEntry(0).code, 2u);
    EXPECT_FALSE(GetInputLogEntry(0).down);
    EXPECT_EQ(GetInputLogEntry(3).code, 1u);
    EXPECT_TRUE(GetInputLogEntry(3).down);
}

TEST_F(EventsTest, EventsAreIgnoredUntilTheWindowIsBound) {
    // SetUp marked the window ready. With the flag off, a key that would otherwise give a line
    // leaves none.
    g_AppContext.windowReady = false;
    Send(KeyEvent(true, SDL_SCANCODE_A, SDLK_A));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventsTest, TheQueueKeepsItsFirstEventsInOrder) {
    // Queues six events more than fit, cycling the letters so that the order shows. Had the oldest
    // been overwritten, the first line would be 'G' (71) instead of 'A' (65).
    for (int i = 0; i < kEventQueueSize + 6; ++i)
        QueueEvent(ctx, KeyEvent(true, SDL_SCANCODE_A, SDLK_A + (i % 26)));
    EXPECT_EQ(QueuedEventCount(ctx), kEventQueueSize);
    DrainEventQueue(ctx);
    EXPECT_EQ(QueuedEventCount(ctx), 0);
    // An ASSERT, because the loop below indexes g_calls up to this size.
    ASSERT_EQ(g_calls.size(), size_t(kEventQueueSize));
    for (int i = 0; i < kEventQueueSize; ++i)
        EXPECT_EQ(g_calls[i], "key 256 " + std::to_string('A' + i % 26));
}

// SDL calls its watches with its own locks held: the watch only queues, and
// what an event leads to (a write that waits on a load, the close's shutdown)
// runs when the loop drains the queue.
TEST_F(EventsTest, TheWatchOnlyQueuesAndTheLoopDispatches) {
    Watch(KeyEvent(true, SDL_SCANCODE_B, SDLK_B));
    Watch(ButtonEvent(true, SDL_BUTTON_LEFT, 1, 2));
    // Both events are waiting, yet the screen has seen nothing until the drain below.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(QueuedEventCount(ctx), 2);
    DrainEventQueue(ctx);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"key 256 66", "mouse 513 1,2"}));
    EXPECT_EQ(QueuedEventCount(ctx), 0);
}

TEST_F(EventsTest, EachPressDuringTheSplashSkipsOneBitmap) {
    // A non-zero index means the splash is showing. Presses then move it on from 1 to 2 to 3 and
    // back to 0, and are not routed to the screen.
    ctx.splash.index = 1;
    Send(KeyEvent(true, SDL_SCANCODE_A, SDLK_A));
    EXPECT_EQ(ctx.splash.index, 2);
    Send(ButtonEvent(true, SDL_BUTTON_LEFT, 1, 1));
    EXPECT_EQ(ctx.splash.index, 3);
    EXPECT_TRUE(g_calls.empty());
    // This press ends the splash. The list below holds the redraw alone, so the press that ended
    // it does not also act as a key.
    Send(KeyEvent(true, SDL_SCANCODE_A, SDLK_A));
    EXPECT_EQ(ctx.splash.index, 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"draw"});  // the front end comes back
}

TEST_F(EventsTest, LosingTheFocusReleasesHeldKeys) {
    g_AppContext.hasFocus = true;
    Send(KeyEvent(true, SDL_SCANCODE_A, SDLK_A));
    ASSERT_EQ(ctx.events.keyDown[int{'A'}], 1);
    SDL_Event lost{};
    lost.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    Send(lost);
    EXPECT_FALSE(g_AppContext.hasFocus);
    // No key-up was sent, so the focus loss itself cleared the entry.
    EXPECT_EQ(ctx.events.keyDown[int{'A'}], 0);
    SDL_Event gained{};
    gained.type = SDL_EVENT_WINDOW_FOCUS_GAINED;
    // Removes the line from the key press, so the comparison below covers just what regaining the
    // focus does.
    g_calls.clear();
    Send(gained);
    EXPECT_TRUE(g_AppContext.hasFocus);
    EXPECT_EQ(g_calls, std::vector<std::string>{"draw"});
}

// The loop steps after every pump: an expose only redraws.
TEST_F(EventsTest, AnExposeRedrawsAndLeavesTheStepToTheLoop) {
    g_AppContext.hasFocus = true;
    SDL_Event expose{};
    expose.type = SDL_EVENT_WINDOW_EXPOSED;
    expose.window.data1 = 1;
    Send(expose);
    // The whole list is compared, so a "tick" from stepping the game here would fail the test.
    EXPECT_EQ(g_calls, std::vector<std::string>{"draw"});
}

// The close ends the loop; the run's end shuts the game down. What is queued
// behind it is not handled.
TEST_F(EventsTest, ClosingTheWindowAsksToQuitAndNothingAfterItIsHandled) {
    SDL_Event close{};
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    // Watch rather than Send, so that the move and the focus gain are still queued behind the
    // close when the pump runs.
    Watch(close);
    Watch(MotionEvent(3, 4));
    SDL_Event gained{};
    gained.type = SDL_EVENT_WINDOW_FOCUS_GAINED;
    Watch(gained);
    // False tells the loop to stop. The gain behind the close would have set hasFocus and drawn,
    // and the checks below show neither happened.
    EXPECT_FALSE(PumpEvents(ctx));
    EXPECT_TRUE(ctx.events.quitRequested);
    // No decode on any thread is wanted any more.
    EXPECT_TRUE(StopRequested());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(g_AppContext.hasFocus);
    // The events behind the close are discarded, not left for a later drain.
    EXPECT_EQ(QueuedEventCount(ctx), 0);
}

// Events wait for the loop's drain (a load running aside waits longer): a
// burst of moves takes one place, so that a key behind it is not lost.
TEST_F(EventsTest, ABurstOfMovesWaitsAsItsLastMove) {
    // The x values run from 0 to 299 and each move replaces the one waiting before it, so x 299 is
    // what remains.
    for (int i = 0; i < 300; ++i) Watch(MotionEvent(float(i), 7));
    Watch(KeyEvent(true, SDL_SCANCODE_A, SDLK_A));
    // This move does not merge with the earlier one, because a key lies between them and merging
    // would change the order. That makes three entries: move, key, move.
    Watch(MotionEvent(5, 6));
    EXPECT_EQ(QueuedEventCount(ctx), 3);
    EXPECT_TRUE(g_calls.empty());
    DrainEventQueue(ctx);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mouse 512 299,7", "key 256 65", "mouse 512 5,6"}));
}

// A close behind more events than the queue holds, as a load runs aside,
// still ends the program; the input that came before it starts nothing.
TEST_F(EventsTest, ACloseBehindAFullQueueStopsAndTheInputBeforeItStartsNothing) {
    // Both ways of being told to stop must behave alike. The quit and stop flags are reset at the
    // top of each pass, since the previous pass left them set.
    for (const Uint32 type : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_QUIT}) {
        ctx.events.quitRequested = false;
        ClearStopForTests();
        for (int i = 0; i < 300; ++i) Watch(MotionEvent(float(i), 7));
        // The waiting move already holds one place, so the last of these keys finds the queue full
        // and is dropped.
        for (int i = 0; i < kEventQueueSize; ++i) Watch(KeyEvent(true, SDL_SCANCODE_SPACE, SDLK_SPACE));
        EXPECT_EQ(QueuedEventCount(ctx), kEventQueueSize);
        // Overflow alone must not count as a stop.
        EXPECT_FALSE(StopRequested());
        SDL_Event stop{};
        stop.type = type;
        Watch(stop);
        // The stop is raised in the watch itself, before any pump, even though the queue had no
        // room left.
        EXPECT_TRUE(StopRequested());
        // A key read after the stop, not yet queued, starts nothing either.
        Watch(KeyEvent(true, SDL_SCANCODE_SPACE, SDLK_SPACE));
        EXPECT_FALSE(PumpEvents(ctx));
        EXPECT_EQ(QueuedEventCount(ctx), 0);
        // Not even the events queued ahead of the stop reach the screen, unlike in an ordinary
        // drain.
        EXPECT_TRUE(g_calls.empty());
    }
}

// A window size and the letterbox expected for it. The name becomes part of the test's name.
struct LetterboxCase {
    const char* name;
    int w, h;
    LetterboxRect box;
};
// GoogleTest prints the parameter with this when a case fails.
std::ostream& operator<<(std::ostream& out, const LetterboxCase& c) {
    return out << c.w << "x" << c.h;
}
class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, CentredFourByThreeArea) {
    const LetterboxCase& c = GetParam();
    LetterboxRect r = GetLetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.box.x);
    EXPECT_EQ(r.y, c.box.y);
    EXPECT_EQ(r.width, c.box.width);
    EXPECT_EQ(r.height, c.box.height);
}

// The larger 4:3 area that fits is centred. At 1000x600 the height limits it: 600 * 4 / 3 = 800
// wide, leaving (1000 - 800) / 2 = 100 on each side. At 800x1000 the width limits it: 800 * 3 / 4
// = 600 high, with 200 above. An empty window gives an empty box.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(LetterboxCase{"Wide", 1000, 600, {100, 0, 800, 600}},
                                           LetterboxCase{"FourByThree", 640, 480, {0, 0, 640, 480}},
                                           LetterboxCase{"Tall", 800, 1000, {0, 200, 800, 600}},
                                           LetterboxCase{"SixteenByNine", 1920, 1080, {240, 0, 1440, 1080}},
                                           LetterboxCase{"NoArea", 0, 0, {0, 0, 0, 0}}),
                         testsupport::NameFrom<&LetterboxCase::name>());

// The box is 800x600 at x 100 and maps to 640x480, a factor of 0.8: x 899 gives 799 * 0.8 = 639.2,
// cut to 639. Points in the side bars are not clamped: x 50 gives -40 and x 950 gives 680.
TEST(FrontEndCoordsTest, WindowPixelsMapIntoTheLetterbox) {
    LetterboxRect box = GetLetterboxRect(1000, 600);
    struct {
        int x, y, fx, fy;
    } cases[] = {
        {100, 0, 0, 0}, {899, 599, 639, 479}, {500, 300, 320, 240}, {50, 10, -40, 8}, {950, 0, 680, 0}};
    for (auto c : cases) {
        FrontEndPoint p = WindowToFrontEndCoords(box, c.x, c.y);
        EXPECT_EQ(p.x, c.fx) << c.x;
        EXPECT_EQ(p.y, c.fy) << c.y;
    }
    // An empty box has no size to scale by, so the point comes back unchanged.
    FrontEndPoint same = WindowToFrontEndCoords(LetterboxRect{0, 0, 0, 0}, 17, 23);
    EXPECT_EQ(same.x, 17);
    EXPECT_EQ(same.y, 23);
    // Scaling comes before the cut to whole pixels: 10.7 * 2 = 21.4 gives 21, where cutting first
    // would give 20.
    FrontEndPoint px = ToPixels(10.7f, 3.2f, 2.0f);
    EXPECT_EQ(px.x, 21);
    EXPECT_EQ(px.y, 6);
}

// The results are the Windows MK_ bits: 1 left, 2 right, 4 Shift, 8 Control, 16 middle, 32 and 64
// the extra buttons. SDL's masks cannot be passed through, as its middle bit is 2 and its right
// bit 4.
TEST(MouseFlagsTest, ButtonsAndModifiers) {
    EXPECT_EQ(ToWindowsMouseFlags(0, SDL_KMOD_NONE), 0);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_LMASK, SDL_KMOD_NONE), 1);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_RMASK, SDL_KMOD_NONE), 2);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_MMASK, SDL_KMOD_NONE), 16);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_X1MASK, SDL_KMOD_NONE), 32);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_X2MASK, SDL_KMOD_NONE), 64);
    EXPECT_EQ(ToWindowsMouseFlags(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, SDL_KMOD_RSHIFT), 1 | 2 | 4);
    EXPECT_EQ(ToWindowsMouseFlags(0, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT), 4 | 8);
    // Windows has no mouse flag for Alt, so it adds nothing.
    EXPECT_EQ(ToWindowsMouseFlags(0, SDL_KMOD_ALT), 0);
}

// A key as SDL reports it and the Windows virtual key expected, where 0 means the key has none.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode key;
    int virtualKey;
};
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << "scancode " << c.scancode << " key " << c.key;
}
class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, Translation) {
    EXPECT_EQ(ScancodeToVirtualKey(GetParam().scancode, GetParam().key), GetParam().virtualKey);
}

// Letters follow the keycode and digits the scancode, so the 1 key stays '1' on a layout where it
// types an ampersand. Keypad Enter shares 13 with Return, keypad digits count up from 96 (7 gives
// 103), and function keys from 112 (F9 gives 120).
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(
        KeyCase{"A", SDL_SCANCODE_A, SDLK_A, 'A'},
        KeyCase{"LetterFollowsTheLayout", SDL_SCANCODE_Q, SDLK_A, 'A'},
        KeyCase{"DigitFollowsThePosition", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
        KeyCase{"Nine", SDL_SCANCODE_9, SDLK_9, '9'}, KeyCase{"ZeroUnderAnAccent", SDL_SCANCODE_0, 0xE0, '0'},
        KeyCase{"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
        KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
        KeyCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27}, KeyCase{"F9", SDL_SCANCODE_F9, SDLK_F9, 120},
        KeyCase{"F10", SDL_SCANCODE_F10, SDLK_F10, 121}, KeyCase{"F11", SDL_SCANCODE_F11, SDLK_F11, 122},
        KeyCase{"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19}, KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
        KeyCase{"Keypad0", SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
        KeyCase{"Keypad7", SDL_SCANCODE_KP_7, SDLK_KP_7, 103},
        KeyCase{"NonUsBackslash", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 226},
        KeyCase{"Minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
        KeyCase{"RightCtrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
        KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
        KeyCase{"RightGui", SDL_SCANCODE_RGUI, SDLK_RGUI, 92},
        KeyCase{"LeftAlt", SDL_SCANCODE_LALT, SDLK_LALT, 0}, KeyCase{"F13", SDL_SCANCODE_F13, SDLK_F13, 0}),
    testsupport::NameFrom<&KeyCase::name>());

// Width is held between 320 and 4096 and height between 200 and 2160. Width is also rounded down,
// 322 to 320 and 1921 to 1920, while 1000 stays.
TEST(RenderSizeTest, FollowsTheWindowWithinItsLimits) {
    // A frame buffer must exist first, since SetRenderSize does nothing without one, as the end of
    // this test shows.
    ResizeFrameBuffer(640, 480);
    struct {
        int w, h, rw, rh;
    } cases[] = {{5000, 300, 4096, 300},
                 {322, 480, 320, 480},
                 {100, 100, 320, 200},
                 {1921, 5000, 1920, 2160},
                 {1000, 600, 1000, 600}};
    for (auto c : cases) {
        SetRenderSize(c.w, c.h);
        EXPECT_EQ(g_RenderTarget8.width, c.rw) << c.w;
        EXPECT_EQ(g_RenderTarget8.height, c.rh) << c.h;
        EXPECT_EQ(g_RequestedRenderSize[0], c.rw);
    }
    FreeFrameBuffer();
    SetRenderSize(800, 600);  // no frame buffer yet: nothing happens
    EXPECT_EQ(g_RenderTarget8.pixels, nullptr);
    // This is the width left by the last row of the table, so changing or reordering the rows
    // changes the value expected here.
    EXPECT_EQ(g_RenderTarget8.width, 1000);
}

}  // namespace

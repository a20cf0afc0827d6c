/*
 * Exercises the developer overlay at two levels. The theme, text ring, label and widget tests call
 * single functions, where needed in a throwaway ImGui context. The Overlay fixture drives the
 * whole overlay over one SDL window and software renderer that its tests share: pointer and button
 * events go in through DebugOverlayProcessEvent, Draw runs one pass, and the checks read what the
 * overlay then wants or shows. The overlay and its ImGui state live on between those tests, so
 * TearDown has to bring them back to idle.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "app/core/AppContext.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/RebuiltDialogs.h"
#include "tests/devtools/ImGuiHarness.h"

namespace {

TEST(ThemeScope, PushAndPopAreBalanced) {
    ImGuiHarness imgui;
    imgui.NewFrame();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    {
        ImGuiThemeScope theme;
        EXPECT_EQ(theme.StyleVarCount(), 12);
        EXPECT_EQ(theme.ColourCount(), 42);
        EXPECT_EQ(g.StyleVarStack.Size, 12);
        EXPECT_EQ(g.ColorStack.Size, 42);
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.WindowRounding, 0.0f);
        EXPECT_EQ(style.PopupBorderSize, 0.0f);
        EXPECT_EQ(style.FramePadding.y, 2.0f);
        EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_WindowBg), IM_COL32(192, 192, 192, 255));
        EXPECT_EQ(ImGui::GetColorU32(ImGuiCol_Header), IM_COL32(0, 0, 128, 255));
        // A window that takes the theme again pops only its own on the way out.
        { ImGuiThemeScope inner; }
        EXPECT_EQ(g.StyleVarStack.Size, 12);
        EXPECT_EQ(g.ColorStack.Size, 42);
    }
    EXPECT_EQ(g.StyleVarStack.Size, 0);
    EXPECT_EQ(g.ColorStack.Size, 0);
    // With the theme gone the height follows the default padding again: the harness font size of
    // 16 plus the padding above and below.
    EXPECT_EQ(ImGui::GetFrameHeight(), 16 + 2 * ImGui::GetStyle().FramePadding.y);
}

TEST(DebugTextRing, WrapsAfterTenLinesAndClampsLongOnes) {
    g_DebugTextRing = {};
    for (int i = 0; i < 11; ++i) {
        const std::string line = "line " + std::to_string(i);
        AddDebugTextLine(line.c_str(), static_cast<int>(line.size()));
    }
    EXPECT_EQ(std::string(g_DebugTextRing.lines[0], g_DebugTextRing.lengths[0]), "line 10");
    EXPECT_EQ(std::string(g_DebugTextRing.lines[1], g_DebugTextRing.lengths[1]), "line 1");
    const std::string longLine(400, 'x');
    AddDebugTextLine(longLine.c_str(), 400);
    // The long line goes to slot 1 and is cut to 150 characters; the light text below then lands
    // in slot 2.
    EXPECT_EQ(g_DebugTextRing.lengths[1], 150);
    ShowLightDebugText();
    EXPECT_EQ(std::string(g_DebugTextRing.lines[2], g_DebugTextRing.lengths[2]),
              "Light: Distance  0.59 Attenuation 1.75");
    g_DebugTextRing = {};
}

// A single ampersand marks a mnemonic and is dropped, a doubled one stands for itself. In
// "&&&Bold" the first two give one ampersand and the third goes.
TEST(StripAmpersands, Mnemonics) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&OK", "OK"}, {"Save && quit", "Save & quit"}, {"&&&Bold", "&Bold"}, {"end&", "end"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(StripAmpersands(c.in), c.out) << c.in;
}

TEST(ClassicButton, SizeFromItsLabel) {
    ImGuiHarness imgui;
    imgui.NewFrame();
    ImGui::Begin("buttons");
    // Zero for width and height asks for the size from the label; "OK" with its margins is
    // narrower than the minimum of 75.
    ClassicButton("OK", 0, 0, false);
    EXPECT_EQ(ImGui::GetItemRectSize().x, 75.0f);
    EXPECT_EQ(ImGui::GetItemRectSize().y, ImGui::GetFrameHeight() + 4);
    const char* longLabel = "A much longer button label##id";
    ClassicButton(longLabel, 0, 0, true);
    // The part after ## is an ImGui id and is not drawn, so it is left out of the measured width.
    EXPECT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(longLabel, nullptr, true).x + 16);
    ImGui::End();
}

TEST(CaptionBar, CloseBoxAnswersFalseOnce) {
    ImGuiHarness imgui;
    ImVec2 box;
    // Runs one frame with the mouse state given. The window is placed afresh each time so that the
    // box position computed below stays right.
    auto frame = [&](ImVec2 mouse, bool down) {
        ImGui::GetIO().AddMousePosEvent(mouse.x, mouse.y);
        ImGui::GetIO().AddMouseButtonEvent(0, down);
        imgui.NewFrame();
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("captioned", nullptr, ImGuiWindowFlags_NoTitleBar);
        const bool open = DrawCaptionBar("Tool");
        ImGui::Dummy(ImVec2(0, 0));
        ImGui::End();
        imgui.EndFrame();
        return open;
    };
    // Lets ImGui learn the window first, since hovering is judged against windows it already
    // knows.
    frame(ImVec2(-1, -1), false);
    // The close box sits at the right end of the caption bar.
    const float h = 16 + 5;
    // With h = 21 this is x = 10 + 4 + 192 - 11.5 - 2 = 192.5 and y = 10 + 4 + 2 + 8.5 = 24.5.
    box = ImVec2(10 + 4 + (200 - 8) - (h + 2) / 2 - 2, 10 + 4 + 2 + (h - 4) / 2);
    EXPECT_TRUE(frame(box, false));
    EXPECT_TRUE(frame(box, true));
    // The click counts on release, not on the press, and only in that one frame.
    EXPECT_FALSE(frame(box, false));
    EXPECT_TRUE(frame(box, false));
}

// The overlay over a real SDL renderer (dummy video driver).
class Overlay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The dummy driver loads no GL libraries: the offscreen one loads and
        // unloads them, and the leak checker at exit can trip over the thread
        // storage an unloaded library leaves behind.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        s_window = SDL_CreateWindow("overlay", 640, 480, 0);
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
        s_renderer = SDL_CreateRenderer(s_window, SDL_SOFTWARE_RENDERER);
        ASSERT_NE(s_renderer, nullptr) << SDL_GetError();
        g_MainWindow = s_window;
    }
    // Starts each test below the menu strip, which would wake the overlay by itself.
    void SetUp() override { MovePointer(320, 300); }
    // Moves SDL's own pointer only; the overlay is sent no motion event.
    static void MovePointer(float x, float y) {
        SDL_WarpMouseInWindow(s_window, x, y);
        SDL_PumpEvents();
    }
    static void TearDownTestSuite() { g_MainWindow = nullptr; }
    // The window and dialogs go first, so that the click at 600, 400 has only a menu left to
    // close. The press and the release each get a Draw of their own.
    void TearDown() override {
        if (IsDebugWindowOpen()) ToggleDebugWindow();
        ResetRebuiltDialogs();
        // A click away closes any menu; then the capture flag settles.
        Pointer(600, 400);
        Button(true);
        Draw();
        Button(false);
        Draw();
        Draw();
    }
    void Draw() {
        SDL_SetRenderDrawColor(s_renderer, 0, 0, 0, 255);
        SDL_RenderClear(s_renderer);
        DrawDebugOverlay(s_renderer);
        SDL_RenderPresent(s_renderer);
    }
    // The pointer as SDL and the overlay both see it.
    void Pointer(float x, float y) {
        MovePointer(x, y);
        SDL_Event motion{};
        motion.type = SDL_EVENT_MOUSE_MOTION;
        motion.motion.windowID = SDL_GetWindowID(s_window);
        motion.motion.x = x;
        motion.motion.y = y;
        DebugOverlayProcessEvent(motion);
    }
    void Button(bool down) {
        SDL_Event button{};
        button.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        button.button.windowID = SDL_GetWindowID(s_window);
        button.button.button = SDL_BUTTON_LEFT;
        button.button.down = down;
        DebugOverlayProcessEvent(button);
    }
    static SDL_Window* s_window;
    static SDL_Renderer* s_renderer;
};
SDL_Window* Overlay::s_window = nullptr;
SDL_Renderer* Overlay::s_renderer = nullptr;

// While idle, Draw may set the overlay up but must not begin an ImGui frame, so the frame count
// stands still until the window opens and again after it closes.
TEST_F(Overlay, IdleOverlayBeginsNoFrame) {
    Draw();
    ASSERT_TRUE(IsDebugOverlayReady());
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    EXPECT_TRUE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange);
    EXPECT_FALSE(IsDebugOverlayActive());
    const int frames = ImGui::GetFrameCount();
    Draw();
    EXPECT_EQ(ImGui::GetFrameCount(), frames);
    EXPECT_FALSE(DebugOverlayWantsMouse());
    EXPECT_FALSE(DebugOverlayWantsKeyboard());
    ToggleDebugWindow();
    Draw();
    EXPECT_EQ(ImGui::GetFrameCount(), frames + 1);
    EXPECT_EQ(DebugMenuBarHeight(), 20.0f);
    ToggleDebugWindow();
    Draw();
    EXPECT_EQ(ImGui::GetFrameCount(), frames + 1);
}

TEST_F(Overlay, CapturesTheMouseOverItsWindowsOnlyWhileActive) {
    ToggleDebugWindow();
    Draw();
    ImGuiWindow* debug = ImGui::FindWindowByName("Torvane Yrra");
    ASSERT_NE(debug, nullptr);
    const ImVec2 inside(debug->Pos.x + 20, debug->Pos.y + 40);
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.windowID = SDL_GetWindowID(s_window);
    motion.motion.x = inside.x;
    motion.motion.y = inside.y;
    DebugOverlayProcessEvent(motion);
    Draw();
    Draw();
    EXPECT_TRUE(DebugOverlayWantsMouse());
    ToggleDebugWindow();
    EXPECT_FALSE(DebugOverlayWantsMouse());  // idle: the last frame's flags are not trusted
}

TEST_F(Overlay, InputWhileIdleIsNotReplayedWhenItWakes) {
    ToggleDebugWindow();
    Draw();
    Draw();  // sized to its contents
    ImGuiWindow* debug = ImGui::FindWindowByName("Torvane Yrra");
    ASSERT_NE(debug, nullptr);
    const ImVec2 inside(debug->Pos.x + 20, debug->Pos.y + 40);
    const float h = 16 + 5;
    // Same arithmetic as in the caption bar test: 17.5 left of the window's right edge and 14.5
    // below its top.
    const ImVec2 closeBox(debug->Pos.x + debug->Size.x - 4 - (h + 2) / 2 - 2,
                          debug->Pos.y + 4 + 2 + (h - 4) / 2);

    // A button pressed over the window and released after F2 closed it.
    Pointer(inside.x, inside.y);
    Draw();
    Button(true);
    Draw();
    // Without this the later checks could pass only because the press never arrived.
    ASSERT_TRUE(ImGui::IsMouseDown(ImGuiMouseButton_Left));
    ToggleDebugWindow();
    Draw();
    // If this release were simply dropped, ImGui would still think the button down on waking.
    Button(false);
    // Clicks in the game where the close box will be.
    for (int i = 0; i < 3; ++i) {
        Pointer(closeBox.x, closeBox.y);
        Button(true);
        Button(false);
    }
    Draw();

    ToggleDebugWindow();
    // ImGui can spread queued presses and releases over several frames, so looking at one frame
    // would not be enough.
    for (int i = 0; i < 4; ++i) {
        Draw();
        EXPECT_FALSE(ImGui::IsMouseDown(ImGuiMouseButton_Left)) << "frame " << i;
    }
    EXPECT_TRUE(IsDebugWindowOpen());
    // The position alone does carry over: the overlay wakes with the pointer where it is now.
    EXPECT_NEAR(ImGui::GetIO().MousePos.x, closeBox.x, 1.0f);
}

TEST_F(Overlay, AnOpenMenuTakesTheKeyboard) {
    ToggleDebugWindow();
    Draw();
    EXPECT_FALSE(DebugOverlayWantsKeyboard());
    // A point on a menu title in the bar. Press and release get a Draw each, so ImGui sees them in
    // separate frames.
    Pointer(20, 8);
    Draw();
    Button(true);
    Draw();
    Button(false);
    Draw();
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_TRUE(DebugOverlayWantsKeyboard());
}

TEST_F(Overlay, AnOpenDialogKeepsItActive) {
    EXPECT_FALSE(IsDebugOverlayActive());
    // The request alone makes the overlay active; a missing template only comes to light on Draw.
    OpenOriginalDialog(318);
    EXPECT_TRUE(IsDebugOverlayActive());
    Draw();  // no template: dropped
    EXPECT_FALSE(IsDebugOverlayActive());
}

TEST_F(Overlay, MenuStripFollowsThePointer) {
    // No event is sent: the strip test goes by SDL's pointer, so a warp is enough, provided the
    // window has mouse focus.
    MovePointer(100, 5);
    if (SDL_GetMouseFocus() != s_window) GTEST_SKIP() << "this video driver gives no mouse focus";
    EXPECT_TRUE(IsPointerInMenuStrip());
    EXPECT_TRUE(IsDebugMenuWanted());
    Draw();
    MovePointer(100, 200);
    EXPECT_FALSE(IsPointerInMenuStrip());
    Draw();  // no menu open: the strip goes in the next frame
    EXPECT_FALSE(IsDebugMenuWanted());

    // With a menu open the strip stays while the pointer goes down into it.
    Pointer(20, 8);
    Draw();
    Button(true);
    Draw();
    Button(false);
    Draw();
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    Pointer(20, 200);
    Draw();
    EXPECT_TRUE(IsDebugMenuWanted());
    EXPECT_TRUE(IsDebugOverlayActive());
}

}  // namespace

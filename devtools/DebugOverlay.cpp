/*
 * Runs Dear ImGui over the game's picture, in just those presents where some part of it is wanted.
 * DrawDebugOverlay sets the library up on first use, decides whether the overlay is active and, if
 * so, builds and renders one whole frame. A few flags carry state from one present to the next:
 * whether the debug window is open, whether the menu strip still holds the input and whether the
 * last present drew anything. Events come in separately, and two query functions tell callers when
 * the overlay claims the mouse or keyboard.
 */
#include "devtools/DebugOverlay.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PeResources.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugWindow.h"
#include "devtools/OriginalMenu.h"
#include "devtools/RebuiltDialogs.h"
#include "devtools/ToolWindows.h"
#include "render/Presenter.h"

DebugTextRing g_DebugTextRing;

namespace {

bool g_ImGuiReady = false;
bool g_DebugWindowOpen = false;
// Set at the end of a drawn frame and read at the start of the next. It keeps the menu bar alive
// while a menu is open, even after the pointer has moved down out of the strip.
bool g_OverlayCapturing = false;
// The starting value matches what the first menu frame measures: a 16 pixel font with the theme's
// padding of 2 above and below gives 20.
float g_MenuBarHeight = 20.0f;
// The renderer the drawing backend was made for; none after it was lost.
SDL_Renderer* g_OverlayRenderer = nullptr;
// A change from false to true marks the overlay waking up. True while nothing is active any more
// asks for one last present.
bool g_OverlayDrawnLastPresent = false;

// Buttons and keys released while the overlay was idle never reached it:
// nothing held before counts, and the pointer starts where it is now.
void ForgetIdleInput() {
    ImGuiIO& io = ImGui::GetIO();
    io.ClearInputKeys();
    io.ClearInputMouse();
    // SDL gives the pointer relative to the window that has mouse focus, so a position is queued
    // only when that is the main window.
    if (SDL_GetMouseFocus() == g_MainWindow) {
        float x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        io.AddMousePosEvent(x, y);
    }
}

struct ThemeColour {
    ImGuiCol slot;
    uint8_t r, g, b;
};

// This version of the library draws the ticked check box with FrameBg, so the
// white of the check box slot is pushed there once more.
constexpr ThemeColour kThemeColours[] = {
    {ImGuiCol_Text, 0, 0, 0},
    {ImGuiCol_CheckMark, 0, 0, 0},
    {ImGuiCol_SliderGrabActive, 0, 0, 0},
    {ImGuiCol_InputTextCursor, 0, 0, 0},
    {ImGuiCol_NavCursor, 0, 0, 0},
    {ImGuiCol_TextDisabled, 128, 128, 128},
    {ImGuiCol_Border, 128, 128, 128},
    {ImGuiCol_SliderGrab, 128, 128, 128},
    {ImGuiCol_Separator, 128, 128, 128},
    {ImGuiCol_SeparatorHovered, 128, 128, 128},
    {ImGuiCol_SeparatorActive, 128, 128, 128},
    {ImGuiCol_TabDimmedSelectedOverline, 128, 128, 128},
    {ImGuiCol_TableBorderStrong, 128, 128, 128},
    {ImGuiCol_WindowBg, 192, 192, 192},
    {ImGuiCol_PopupBg, 192, 192, 192},
    {ImGuiCol_MenuBarBg, 192, 192, 192},
    {ImGuiCol_Button, 192, 192, 192},
    {ImGuiCol_ButtonHovered, 192, 192, 192},
    {ImGuiCol_ButtonActive, 192, 192, 192},
    {ImGuiCol_Tab, 192, 192, 192},
    {ImGuiCol_TabHovered, 192, 192, 192},
    {ImGuiCol_TabSelected, 192, 192, 192},
    {ImGuiCol_TabDimmed, 192, 192, 192},
    {ImGuiCol_TabDimmedSelected, 192, 192, 192},
    {ImGuiCol_TableHeaderBg, 192, 192, 192},
    {ImGuiCol_ScrollbarGrab, 192, 192, 192},
    {ImGuiCol_ScrollbarGrabHovered, 192, 192, 192},
    {ImGuiCol_ScrollbarGrabActive, 192, 192, 192},
    {ImGuiCol_BorderShadow, 255, 255, 255},
    {ImGuiCol_FrameBg, 255, 255, 255},
    {ImGuiCol_FrameBgHovered, 255, 255, 255},
    {ImGuiCol_FrameBgActive, 255, 255, 255},
    {ImGuiCol_FrameBg, 255, 255, 255},
    {ImGuiCol_Header, 0, 0, 128},
    {ImGuiCol_HeaderHovered, 0, 0, 128},
    {ImGuiCol_HeaderActive, 0, 0, 128},
    {ImGuiCol_TabSelectedOverline, 0, 0, 128},
    {ImGuiCol_TextSelectedBg, 0, 0, 128},
    {ImGuiCol_TextLink, 0, 0, 128},
    {ImGuiCol_TableBorderLight, 223, 223, 223},
    {ImGuiCol_TableRowBgAlt, 223, 223, 223},
    {ImGuiCol_ScrollbarBg, 224, 224, 224},
};
static_assert(std::size(kThemeColours) == 42);

constexpr ImGuiStyleVar kZeroedStyleVars[] = {
    ImGuiStyleVar_WindowRounding,  ImGuiStyleVar_ChildRounding,     ImGuiStyleVar_FrameRounding,
    ImGuiStyleVar_PopupRounding,   ImGuiStyleVar_ScrollbarRounding, ImGuiStyleVar_GrabRounding,
    ImGuiStyleVar_TabRounding,     ImGuiStyleVar_WindowBorderSize,  ImGuiStyleVar_FrameBorderSize,
    ImGuiStyleVar_PopupBorderSize,
};

}  // namespace

ImGuiThemeScope::ImGuiThemeScope() {
    for (ImGuiStyleVar var : kZeroedStyleVars) ImGui::PushStyleVar(var, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
    // Ten zeroed sizes and two paddings make 12. The paddings are pushed apart because they are
    // pairs while the loop pushes single floats. The destructor pops by this count, so any further
    // push must be added to it.
    styleVarCount = static_cast<int>(std::size(kZeroedStyleVars)) + 2;
    for (const ThemeColour& c : kThemeColours) ImGui::PushStyleColor(c.slot, IM_COL32(c.r, c.g, c.b, 255));
    // The frame background is in the table twice and both pushes count. Popping all 42 in reverse
    // brings back the colour from before the scope.
    colourCount = static_cast<int>(std::size(kThemeColours));
}

ImGuiThemeScope::~ImGuiThemeScope() {
    ImGui::PopStyleColor(colourCount);
    ImGui::PopStyleVar(styleVarCount);
}

void InitDebugOverlay(SDL_Renderer* renderer) {
    if (g_ImGuiReady) return;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Stops the SDL backend from changing the mouse cursor, which stays under the game's control.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().FontSizeBase = 16.0f;
    io.Fonts->AddFontDefault();
    ImGui_ImplSDL3_InitForSDLRenderer(g_MainWindow, renderer);
    ImGui_ImplSDLRenderer3_Init(renderer);
    g_OverlayRenderer = renderer;
    g_ImGuiReady = true;
}

bool IsDebugOverlayReady() {
    return g_ImGuiReady;
}

// The pointer counts only while the main window has mouse focus, since the y read here is relative
// to the focused window.
bool IsPointerInMenuStrip() {
    SDL_Window* focus = SDL_GetMouseFocus();
    if (!focus || focus != g_MainWindow) return false;
    float y = 0;
    SDL_GetMouseState(nullptr, &y);
    return y < g_MenuBarHeight;
}

// The pointer in the strip brings the menu up, and the capture flag or an open debug window then
// keeps it there.
bool IsDebugMenuWanted() {
    return g_DebugWindowOpen || g_OverlayCapturing || IsPointerInMenuStrip();
}

bool IsDebugOverlayActive() {
    return IsDebugMenuWanted() || AnyDialogOpen() || IsDevToolRequested();
}

bool DebugOverlayNeedsPresent() {
    return g_ImGuiReady && (g_OverlayDrawnLastPresent || IsDebugOverlayActive());
}

float DebugMenuBarHeight() {
    return g_MenuBarHeight;
}

void DrawDebugOverlay(SDL_Renderer* renderer) {
    InitDebugOverlay(renderer);
    // Reached after the old renderer was lost: the context and the SDL platform backend live on,
    // so initialisation returned early and only the drawing backend is made again.
    if (!g_OverlayRenderer) {
        ImGui_ImplSDLRenderer3_Init(renderer);
        g_OverlayRenderer = renderer;
    }
    // The old value must be read before the next line overwrites it, or a wake-up could not be
    // told from a frame in a run of drawn ones.
    const bool wasDrawn = g_OverlayDrawnLastPresent;
    g_OverlayDrawnLastPresent = IsDebugOverlayActive();
    if (!g_OverlayDrawnLastPresent) return;
    if (!wasDrawn) ForgetIdleInput();
    const bool wanted = IsDebugMenuWanted();
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    if (wanted) {
        ImGuiThemeScope theme;
        if (ImGui::BeginMainMenuBar()) {
            ShowDialogsMenu();
            DrawDebugMenu();
            ImGui::EndMainMenuBar();
        }
        // Measured while the theme is still in scope, because its frame padding is part of the
        // height.
        g_MenuBarHeight = ImGui::GetFrameHeight();
    }
    if (g_DebugWindowOpen) DrawDebugWindow();
    DrawOpenDialogs();
    ShowDevTool();
    // Worked out after the menus were submitted, so a menu opened in this very frame already
    // counts.
    g_OverlayCapturing =
        wanted && (IsPointerInMenuStrip() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    ImGui::Render();
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
}

void DebugOverlayRendererLost(SDL_Renderer* renderer) {
    if (!g_ImGuiReady || renderer != g_OverlayRenderer) return;
    // The icon texture goes first, while the renderer it was made with still exists.
    ReleaseAppIconTexture();
    ImGui_ImplSDLRenderer3_Shutdown();
    g_OverlayRenderer = nullptr;
}

void DebugOverlayPresenter::Draw(SDL_Renderer* renderer) {
    DrawDebugOverlay(renderer);
}

void DebugOverlayPresenter::RendererLost(SDL_Renderer* renderer) {
    DebugOverlayRendererLost(renderer);
}

bool DebugOverlayPresenter::NeedsPresent() {
    return DebugOverlayNeedsPresent();
}

void ReadOverlayDialogs(const char* basePath) {
    if (!basePath) return;
    // The file name is joined on directly, so the base path must bring its own trailing separator.
    const std::string exePath = ResolveBackslashPath((std::string(basePath) + "TORVEX.EXE").c_str());
    LoadOriginalResources(ReadPeResources(exePath));
}

void DebugOverlayProcessEvent(const SDL_Event& event) {
    if (!g_ImGuiReady) return;
    // The backend still follows every event, but an idle overlay begins no
    // frame: its queue would grow all through play and the old clicks would
    // be replayed into the overlay when it next woke.
    ImGui_ImplSDL3_ProcessEvent(&event);
    if (!IsDebugOverlayActive()) ImGui::GetIO().ClearEventsQueue();
}

// An open developer tool claims the mouse outright, wherever the pointer is. The ready test comes
// first because reading the library's state needs a context.
bool DebugOverlayWantsMouse() {
    return g_ImGuiReady &&
           (IsDevToolRequested() || (IsDebugOverlayActive() && ImGui::GetIO().WantCaptureMouse));
}

bool DebugOverlayWantsKeyboard() {
    // An open menu takes the keys too (Escape closes it) though it asks for none.
    return g_ImGuiReady &&
           (IsDevToolRequested() ||
            (IsDebugOverlayActive() &&
             (ImGui::GetIO().WantCaptureKeyboard ||
              ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))));
}

void ToggleDebugWindow() {
    g_DebugWindowOpen = !g_DebugWindowOpen;
}

bool IsDebugWindowOpen() {
    return g_DebugWindowOpen;
}

void OpenOriginalDialog(int id) {
    // The range test comes before the narrowing cast: 65536 would otherwise wrap to 0 and open a
    // different dialog.
    if (id >= 0 && id <= 0xFFFF) OpenDialog(static_cast<uint16_t>(id));
}

void AddDebugTextLine(const char* text, int length) {
    DebugTextRing& ring = g_DebugTextRing;
    // The index wraps when the next line is written, so it may rest at 10 after the tenth line.
    // Readers must not take it as a valid row.
    if (ring.next >= DebugTextRing::kLines) ring.next = 0;
    length = std::clamp(length, 0, DebugTextRing::kLineChars);
    ring.lengths[ring.next] = length;
    // Rows are measured by their stored length and get no terminator, so a full 150 characters
    // fit.
    if (text && length > 0) std::memcpy(ring.lines[ring.next], text, static_cast<size_t>(length));
    ++ring.next;
}

void ShowLightDebugText() {
    static const float kDistance = 0.59f;
    // With a distance of 0.59 the divisor is 0.25 + 0.1475 + 0.174, about 0.572, so the line shows
    // an attenuation of 1.75.
    static const float kAttenuation = 1.0f / (0.25f + 0.25f * kDistance + 0.5f * kDistance * kDistance);
    char line[DebugTextRing::kLineChars];
    int n =
        std::snprintf(line, sizeof line, "Light: Distance  %0.2f Attenuation %0.2f", kDistance, kAttenuation);
    // snprintf returns the length the whole text would need, so a cut line is limited to the 149
    // characters really in the buffer.
    AddDebugTextLine(line, std::min(n, static_cast<int>(sizeof line) - 1));
    // The stored angle is in radians and is shown a quarter turn higher: 0.5 becomes about 2.07,
    // or 118.6 degrees, and prints as 118.
    const float elevation = g_AppContext.lightAngles[0] + std::numbers::pi_v<float> / 2;
    const int elevationDegrees = static_cast<int>(elevation * 180.0f / std::numbers::pi_v<float>) % 360;
    // Whole turns drop out after the cast to whole degrees: 7 radians is 401 degrees and prints as
    // 041.
    const int azimuthDegrees =
        static_cast<int>(g_AppContext.lightAngles[2] * 180.0f / std::numbers::pi_v<float>) % 360;
    n = std::snprintf(line, sizeof line, "Light: Elevation Angle  %03d Azimuth Angle  %03d", elevationDegrees,
                      azimuthDegrees);
    AddDebugTextLine(line, std::min(n, static_cast<int>(sizeof line) - 1));
}

/*
 * Draws the debug menu and the debug window, whose tabs show engine state and change it. One table
 * of names and draw functions feeds both: picking a tab in the menu leaves a request, opens the
 * window if need be, and the window selects that tab when it next draws its tab bar. The tabs keep
 * almost no state of their own. In each frame they read the current setting into a local, hand it
 * to a widget and call the engine's setter or toggle when the widget reports a change, so a change
 * made elsewhere shows up by itself.
 */
#include "devtools/DebugWindow.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/RenderToggles.h"
#include "base/GraphicsFlags.h"
#include "devtools/ClassicWidgets.h"
#include "devtools/DebugOverlay.h"
#include "devtools/ToolWindows.h"
#include "geometry/models/ModComp.h"
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "render/TextureMap.h"
#include "scene/DeviceObjects.h"
#include "scene/FixedStepClock.h"
#include "scene/FreeCamera.h"
#include "scene/GamepadMapping.h"
#include "scene/GameplayGeometry.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "scene/MatchCheats.h"
#include "scene/MatchKeys.h"
#include "scene/Sceneman.h"

// The order matters beyond the look of the tab bar: DrawRendererTabs takes the first two rows by
// index, so Graphics and Lighting must stay in front.
const DebugTabRow DebugTabTable[kDebugTabCount] = {
    {"Graphics", &DrawGraphicsTab}, {"Lighting", &DrawLightingTab}, {"Timing", &DrawTimingTab},
    {"Input", &DrawInputTab},       {"Objects", &DrawObjectsTab},   {"Cheats", &DrawCheatsTab},
    {"Spectate", &DrawSpectateTab}, {"Plans", &DrawPlansTab},
};
// Points at a name inside DebugTabTable, or is null for no request. The window compares pointers
// and not text, so an equal string from elsewhere need not match.
const char* g_RequestedDebugTab = nullptr;
bool g_ShowHiddenObjects = true;

namespace {

constexpr ImVec4 kDarkRed(0.5f, 0.0f, 0.0f, 1.0f);
constexpr ImVec4 kDarkGreen(0.0f, 0.5f, 0.0f, 1.0f);
constexpr int kGamepadButtonsShown = 26;

// Both ends of the range belong to the row. A row whose ends are equal names a single object and
// gets no number.
struct SlotNameRow {
    int32_t first, last;
    const char* name;
};
// The first row that holds the id wins, so ranges must not overlap. Gaps such as 11 are allowed
// and fall back to a plain slot number.
constexpr SlotNameRow ObjectSlotNameTable[] = {
    {0, 3, "Dromer"},
    {4, 4, "Goalie A"},
    {5, 5, "Goalie B"},
    {6, 6, "Rok"},
    {7, 7, "North goal"},
    {8, 8, "South goal"},
    {9, 9, "Main camera"},
    {10, 10, "Drome"},
    {12, 12, "Ramp"},
    {23, 23, "God"},
    {24, 24, "Sound man"},
    {25, 25, "Head cam"},
    {26, 26, "Start gun"},
    {27, 32, "Multiplier"},
    {33, 39, "Turnstile"},
    {40, 45, "Limbo pole"},
    {46, 51, "Laser hurdle"},
    {52, 53, "Armory"},
    {54, 54, "Mine"},
    {55, 55, "Swarf"},
    {56, 56, "Fast lane"},
    {58, 58, "Slow lane"},
    {60, 60, "Explosion"},
    {66, 71, "Hurdle"},
    {72, 79, "Green randomizer"},
    {80, 85, "Red randomizer"},
    {86, 86, "Keyboard"},
    {87, 87, "Gamepad 0"},
    {92, 92, "Coach 0"},
    {93, 93, "Coach 1"},
    {94, 101, "Body part"},
};
static_assert(std::size(ObjectSlotNameTable) == 31);

// Passes the text as an argument and not as the format, so a percent sign in a note prints as it
// stands.
void Note(const char* text) {
    ClassicTooltip("%s", text);
}

void GraphicsFlagCheckbox(const char* label, int flag, const char* note) {
    bool on = GetGraphicsFlag(flag);
    // The local copy is thrown away. The engine's flag is what changes, and the next frame reads
    // it afresh.
    if (ClassicCheckbox(label, &on)) ToggleGraphicsFlag(flag);
    Note(note);
}

// Leaves a disabled scope open: the caller closes it after its last control.
void DrawSoftwareRendererNote() {
    const bool software = !HardwareRendererChosen();
    if (software) {
        ImGui::TextColored(kDarkRed, "The software renderer draws the original look,");
        ImGui::TextColored(kDarkRed, "so these only take effect on the hardware renderer.");
        // This inner scope greys just the switch button, when there is no GPU device to switch to,
        // and closes before the outer one opens.
        ImGui::BeginDisabled(!PresenterHasGpuDevice());
        if (ClassicButton("Switch to hardware", 0, 0, false)) ToggleRenderer();
        ImGui::EndDisabled();
        ImGui::Spacing();
    }
    // Opened even when it disables nothing, so the caller's EndDisabled is matched whichever
    // renderer is chosen. The choice was read before the button, so a click on it frees the
    // controls from the next frame on.
    ImGui::BeginDisabled(software);
}

void DrawControllersSection() {
    ClassicHeading("Controllers");
    int count = 0;
    // SDL allocates this list and the caller has to free it, which both ways out of the function
    // do. It is null on failure, and SDL_free accepts null.
    SDL_JoystickID* pads = SDL_GetGamepads(&count);
    if (!pads || count == 0) {
        ImGui::TextDisabled("None plugged in.");
        SDL_free(pads);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const SDL_JoystickID id = pads[i];
        const char* name = SDL_GetGamepadNameForID(id);
        const char* type = SDL_GetGamepadStringForType(SDL_GetGamepadTypeForID(id));
        ImGui::Text("%s (%s)", name ? name : "", type ? type : "unknown");
        if (id == GetActiveGamepadId()) {
            ImGui::SameLine();
            ImGui::TextColored(kDarkGreen, "last used");
        }
        SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
        // A pad that is plugged in but not opened has no handle, so it shows just its name and
        // type. Leaving before Indent keeps the indentation balanced.
        if (!pad) continue;
        ImGui::Indent();
        // Stick axes run from -32768 to 32767, so a signed field six wide holds any value and the
        // text does not jump about as a stick moves.
        ImGui::Text(
            "Left stick %+6d %+6d   Right stick %+6d %+6d", SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX),
            SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY), SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTX),
            SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTY));
        ImGui::Text("Triggers %5d %5d", SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER),
                    SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER));
        ImGui::TextUnformatted("Held:");
        // Each number is cast straight to an SDL button code, and a button that is up is passed
        // over, so the row lists just the held ones.
        for (int b = 0; b < kGamepadButtonsShown; ++b) {
            const auto button = static_cast<SDL_GamepadButton>(b);
            if (!SDL_GetGamepadButton(pad, button)) continue;
            ImGui::SameLine();
            ImGui::TextUnformatted(SDL_GetGamepadStringForButton(button));
        }
        ImGui::Unindent();
    }
    SDL_free(pads);
}

constexpr ImGuiTableFlags kTableFlags =
    ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit;

}  // namespace

bool HardwareRendererChosen() {
    return GetRenderer() == 1;
}

// The smooth flag decides first. With it off the shading is flat, whatever the Phong flag says.
ShadingChoice CurrentShading() {
    if (!GetGraphicsFlag(kFlagSmoothShading)) return ShadingChoice::kFlat;
    return GetGraphicsFlag(kFlagPhongShading) ? ShadingChoice::kPhong : ShadingChoice::kGouraud;
}

// The engine offers a toggle and no setter here, so both flags are read first and each is flipped
// only where it differs from the wanted state. Choosing the current shading again changes nothing.
void ChooseShading(ShadingChoice choice) {
    const bool s = GetGraphicsFlag(kFlagSmoothShading), p = GetGraphicsFlag(kFlagPhongShading);
    switch (choice) {
        case ShadingChoice::kFlat:
            // The Phong flag is left as it was, since flat shading ignores it. Going from Phong to
            // flat and then to Gouraud therefore has to clear it, which the next case does.
            if (s) ToggleGraphicsFlag(kFlagSmoothShading);
            break;
        case ShadingChoice::kGouraud:
            if (!s) ToggleGraphicsFlag(kFlagSmoothShading);
            if (p) ToggleGraphicsFlag(kFlagPhongShading);
            break;
        case ShadingChoice::kPhong:
            if (!s) ToggleGraphicsFlag(kFlagSmoothShading);
            if (!p) ToggleGraphicsFlag(kFlagPhongShading);
            break;
    }
}

void CurrentKeyBindings(uint32_t out[10]) {
    // The match keyboard binds the shared table itself, so both are one.
    const uint32_t* keys = KeyboardDeviceObj::GetKeyBindings();
    // The array parameter is really a pointer and its 10 is not checked. The copy writes
    // kKeyBindingCount entries, so the caller's array must hold that many.
    std::copy(keys, keys + kKeyBindingCount, out);
}

// Objects that share a row are numbered from 0 within it: id 34 falls in 33 to 39 and reads
// "Turnstile 1", id 6 reads "Rok", and id 11, which no row holds, reads "Slot 11".
std::string ObjectSlotName(int id) {
    for (const SlotNameRow& row : ObjectSlotNameTable) {
        if (id < row.first || id > row.last) continue;
        if (row.first == row.last) return row.name;
        return std::string(row.name) + " " + std::to_string(id - row.first);
    }
    return "Slot " + std::to_string(id);
}

bool ObjectIsHidden(const EngineObject& object) {
    return (object.GetFlags() & kFlagOutOfPlay) != 0;
}

// Being out of play is tested first, so such an object reads as hidden whatever its visibility
// says.
const char* ObjectVisibilityText(const EngineObject& object) {
    if (ObjectIsHidden(object)) return "Hidden";
    return object.IsVisible() ? "Shown" : "Off screen";
}

void CountShownPieces(const EngineObject& object, int& shown, int& total) {
    // A negative count is taken as 0, so the loop is skipped and both results come out as 0.
    total = std::max<int>(0, object.componentCount);
    shown = 0;
    for (int i = 0; i < total; ++i) {
        const ModComp* c = object.GetComponent(i);
        // A missing component, or one without a record, still counts towards the total but not as
        // shown.
        if (c && c->record && !(c->GetFlags() & kModCompHidden)) ++shown;
    }
}

// Finds the typed word for a cheat by its function. Byte 0 of the stored form is the index of the
// last letter, byte 1 the value each letter is XORed with, and the letters start at byte 2. A word
// of four letters has 3 in byte 0 and uses bytes 2 to 5. An unknown action gives an empty string.
std::string CheatWordForAction(void (*action)(Sceneman*)) {
    for (const CheatWord& word : CheatWordTable) {
        if (word.action != action) continue;
        const int last = static_cast<int8_t>(word.stored[0]);
        // A negative index or one running past the stored bytes gives an empty word. With a last
        // index of 3 the array must have at least 6 bytes.
        if (last < 0 || last + 2 >= static_cast<int>(word.stored.size())) return {};
        std::string plain;
        for (int i = 0; i <= last; ++i) plain += static_cast<char>(word.stored[2 + i] ^ word.stored[1]);
        return plain;
    }
    return {};
}

// True also guarantees that there is a scene manager, which the cheat buttons rely on when they
// pass it on.
bool InAMatch() {
    return TheSceneman() && g_AppContext.appState == kAppStateMatch;
}

void DrawDebugMenu() {
    // EndMenu may be called only for a menu that did open, hence the early return.
    if (!ClassicBeginMenu("Debug", true)) return;
    if (ClassicMenuItem("Debug window", "F2", IsDebugWindowOpen(), true)) ToggleDebugWindow();
    ClassicSeparator();
    for (const DebugTabRow& row : DebugTabTable) {
        if (!ClassicMenuItem(row.name, nullptr, false, true)) continue;
        // The overlay draws this menu before the debug window, so the window finds the request in
        // the same frame, even when the next line has only just opened it.
        g_RequestedDebugTab = row.name;
        if (!IsDebugWindowOpen()) ToggleDebugWindow();
    }
    ClassicSeparator();
    static const struct {
        const char* label;
        int tool;
    } kTools[] = {{"Model viewer", kDevToolModelViewer},
                  {"Sound player", kDevToolSoundPlayer},
                  {"Image browser", kDevToolImageBrowser}};
    for (const auto& t : kTools) {
        // Picking the tool that is already requested puts it away again, and picking another one
        // replaces it.
        const bool requested = GetDevTool() == t.tool;
        if (ClassicMenuItem(t.label, nullptr, requested, true)) SetDevTool(requested ? kDevToolNone : t.tool);
    }
    ImGui::EndMenu();
}

void DrawDebugWindow() {
    ImGuiThemeScope theme;
    // Just below the menu strip, whose height the theme's padding sets.
    ImGui::SetNextWindowPos(ImVec2(16, ImGui::GetFrameHeight() + 16), ImGuiCond_FirstUseEver);
    // Gives the frames a border again, which the theme sets to 0. It has to be popped before the
    // theme goes out of scope, so no return may be added between here and the matching pop.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    if (ImGui::Begin("Torvane Yrra", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        // A click on the close box only flips the flag. The rest of the window is still drawn, so
        // Begin and End stay paired, and it is gone from the next frame.
        if (!DrawCaptionBar("Torvane Yrra")) ToggleDebugWindow();
        // The presenter's own count: the library's estimate runs only while
        // the overlay draws, and counts the waits of an idle screen.
        ImGui::Text("%.0f FPS, %d ticks a second", PresentedFrameRate().PerSecond(), GetTicksPerSecond());
        if (ClassicBeginTabBar("tabs")) {
            for (const DebugTabRow& row : DebugTabTable) {
                if (!ClassicTabItem(row.name, row.name == g_RequestedDebugTab)) continue;
                row.draw();
                ClassicEndTabItem();
            }
            // Cleared once the tabs have seen it, or the window would be forced back to that tab
            // in every frame. If the tab bar was not drawn, the request waits for a frame in which
            // it is.
            g_RequestedDebugTab = nullptr;
            ClassicEndTabBar();
        }
    }
    // End is called whatever Begin returned, as Dear ImGui requires for windows.
    ImGui::End();
    ImGui::PopStyleVar();
}

// Shows the first two rows of the tab table in a tab bar of its own. It passes false for selection
// and leaves a pending tab request to the debug window.
void DrawRendererTabs() {
    if (!ClassicBeginTabBar("renderer")) return;
    for (int i = 0; i < 2; ++i) {
        const DebugTabRow& row = DebugTabTable[i];
        if (!ClassicTabItem(row.name, false)) continue;
        row.draw();
        ClassicEndTabItem();
    }
    ClassicEndTabBar();
}

void DrawGraphicsTab() {
    ClassicHeading("Renderer");
    const bool gpu = PresenterHasGpuDevice();
    const bool hardware = HardwareRendererChosen();
    ImGui::BeginDisabled(!gpu);
    // A radio button reports a click even when it is already the active one. The second test keeps
    // such a click from switching away from the current renderer.
    if (ClassicRadioButton("Original software renderer", !hardware) && hardware) ToggleRenderer();
    ImGui::SameLine();
    if (ClassicRadioButton("New hardware renderer", hardware) && !hardware) ToggleRenderer();
    ImGui::EndDisabled();
    if (!gpu) ImGui::TextDisabled("No GPU device, so software only.");
    // Opens the disabled scope that covers the rest of the tab. The renderer buttons above stay
    // outside it, so they still work under the software renderer.
    DrawSoftwareRendererNote();

    ClassicHeading("Models");
    GraphicsFlagCheckbox(
        "Textured models", kFlagTextures,
        "The textured model set, as the original's Direct3D mode drew it. Off draws the shaded "
        "models in palette colours.");
    GraphicsFlagCheckbox(
        "Full detail at any distance", kFlagFullDetail,
        "Always the most detailed textured model. Off steps down with distance, as the engine picks.");
    bool drome = g_RenderToggles.dromeTextured != 0;
    // The drome may only change when it can be drawn textured at all.
    ImGui::BeginDisabled(!g_RenderToggles.textureMapping && !HardwareRendererChosen());
    if (ClassicCheckbox("Textured drome (F8)", &drome)) ToggleDromeTextured();
    ImGui::EndDisabled();
    Note("The original's F8: the drome with its textures, or shaded. The -m switch keeps it shaded.");

    ClassicHeading("Surfaces");
    GraphicsFlagCheckbox("Smooth texture filtering", kFlagLinearFiltering,
                         "Linear filtering, as the original's F7 toggled. Off is nearest.");

    ClassicHeading("Shading");
    // Read once for all three buttons, so they agree within the frame and a click shows from the
    // next one.
    const ShadingChoice shading = CurrentShading();
    static const struct {
        const char* label;
        ShadingChoice choice;
        const char* note;
    } kShadings[] = {
        {"Flat (original)", ShadingChoice::kFlat, "Each face lit as one, as the original did."},
        {"Gouraud shading", ShadingChoice::kGouraud,
         "Light worked out at each corner and blended across the face, smooth across edges that don't "
         "crease."},
        {"Phong shading", ShadingChoice::kPhong,
         "Light worked out at each pixel from the blended normal, for the smoothest highlights."},
    };
    for (size_t i = 0; i < std::size(kShadings); ++i) {
        if (i > 0) ImGui::SameLine();
        if (ClassicRadioButton(kShadings[i].label, shading == kShadings[i].choice))
            ChooseShading(kShadings[i].choice);
        Note(kShadings[i].note);
    }

    ClassicHeading("Draw order");
    GraphicsFlagCheckbox(
        "Paint in original order", kFlagPaintersOrder,
        "Each mesh covers the ones sorted behind it, as the original painted them. Off depth "
        "tests every mesh against the others.");
    // Closes the scope that DrawSoftwareRendererNote left open.
    ImGui::EndDisabled();
}

void DrawLightingTab() {
    DrawSoftwareRendererNote();
    ClassicHeading("Scene lights");
    GraphicsFlagCheckbox("Light from 303\xc2\xb0", kFlagLight303, "One of the two lights above the arena.");
    GraphicsFlagCheckbox("Light from 54\xc2\xb0", kFlagLight54, "The other light above the arena.");
    GraphicsFlagCheckbox("Light from below", kFlagLight180,
                         "Lights the drome's first piece from underneath.");
    GraphicsFlagCheckbox(
        "Fill from every light", kFlagSeveralLights,
        "The original lights each face by one light. On, the other lights fill in where they "
        "face it.");

    ClassicHeading("Rok");
    GraphicsFlagCheckbox("Rok emits light", kFlagRokLight,
                         "A point light carried by the rok, added over the scene lights.");
    // A nested disabled scope can only grey more: the slider needs both the hardware renderer and
    // the rok's light, and turning the flag on does not free it under the software renderer.
    ImGui::BeginDisabled(!GetGraphicsFlag(kFlagRokLight));
    float radius = GetRokLightRadius();
    // The logarithmic scale gives the short reaches more room: the middle of the slider is about
    // 141, not 1005.
    if (ImGui::SliderFloat("Reach", &radius, 10.0f, 2000.0f, "%.0f", ImGuiSliderFlags_Logarithmic))
        SetRokLightRadius(radius);
    Note("How far the glow reaches, in world units. Not saved.");
    ImGui::EndDisabled();

    ClassicHeading("Shadows");
    GraphicsFlagCheckbox(
        "Realtime shadows", kFlagShadowMaps,
        "Objects cast shadow maps from both lights above the arena, in place of the original's "
        "shadow shapes.");
    ImGui::BeginDisabled(!GetGraphicsFlag(kFlagShadowMaps));
    float softness = GetShadowSoftness();
    if (ImGui::SliderFloat("Softness", &softness, 0.0f, 1.5f, "%.2f")) SetShadowSoftness(softness);
    // This asks about the last item drawn, so it must directly follow the slider. Dragging applies
    // the softness at once, but it is saved only when the slider is let go after a change.
    if (ImGui::IsItemDeactivatedAfterEdit()) SaveShadowSoftness();
    Note("How far a shadow's edge spreads, in world units. Nought is a hard edge.");
    ImGui::EndDisabled();
    ImGui::EndDisabled();
}

// Shows two separate rates. Frames are what the presenter put on the screen, while ticks are steps
// of the simulation, so the first can rise above the second when a match runs uncapped.
void DrawTimingTab() {
    ClassicHeading("Frame rate");
    GraphicsFlagCheckbox("Uncapped", kFlagUncapped,
                         "A match draws as often as it can, blending between the 30 Hz simulation ticks. Off "
                         "draws once a tick.");
    ClassicHeading("Simulation");
    ImGui::Text("%.0f frames a second, the slowest %.0f ms", PresentedFrameRate().PerSecond(),
                PresentedFrameRate().LongestGapMs());
    Note("Over the last second. A frame slower than 33 ms misses the 30 Hz tick.");
    ImGui::Text("%d ticks a second", GetTicksPerSecond());
    Note("Should read 30 in a match.");
    ImGui::Text("Clock drift %+.0f ms a second", GetTickDrift());
    Note("How far the ticks ran ahead of the wall clock. Should read near 0.");
}

void DrawInputTab() {
    bool pauses = GetEscapePauses();
    if (ClassicCheckbox("Escape pauses the match", &pauses)) SetEscapePauses(pauses);
    Note(
        "Escape stops play under its quit prompt until you answer it. Off keeps the match running, as the "
        "original did. A network match never pauses.");
    // Entry 0 is read only when the log holds something.
    if (GetInputLogCount() > 0) ImGui::Text("Last used: %s", GetInputLogEntry(0).source);
    DrawControllersSection();

    ClassicHeading("Keyboard and mouse");
    float mx = 0, my = 0;
    const SDL_MouseButtonFlags buttons = SDL_GetMouseState(&mx, &my);
    ImGui::Text("Mouse %.0f, %.0f, buttons 0x%x", mx, my, static_cast<unsigned>(buttons));
    ImGui::TextUnformatted("Keys held:");
    // Asks for every input code from 0 to 255 in each frame, so the list shows what is held now
    // and not what was pressed since the last one.
    for (uint32_t code = 0; code < 256; ++code) {
        if (!IsInputCodeDown(code)) continue;
        ImGui::SameLine();
        ImGui::TextUnformatted(GetKeyName(static_cast<int>(code)));
    }

    ClassicHeading("Bindings");
    uint32_t keys[kKeyBindingCount];
    CurrentKeyBindings(keys);
    if (ImGui::BeginTable("bindings", 3, kTableFlags)) {
        ImGui::TableSetupColumn("Action");
        ImGui::TableSetupColumn("Key");
        ImGui::TableSetupColumn("Controller");
        ImGui::TableHeadersRow();
        for (int i = 0; i < kKeyBindingCount; ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The action's name turns green while its key is down, which shows at once whether a
            // binding gets through.
            if (IsInputCodeDown(keys[i]))
                ImGui::TextColored(kDarkGreen, "%s", KeyBindingNames[i]);
            else
                ImGui::TextUnformatted(KeyBindingNames[i]);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(GetKeyName(static_cast<int>(keys[i])));
            ImGui::TableNextColumn();
            // Tracks whether the cell is still empty. Only later names need SameLine, which puts
            // them beside the one before.
            bool first = true;
            // The first four bindings are listed with the left stick besides any buttons, so the
            // order of the binding table matters here.
            if (i < 4) {
                ImGui::TextUnformatted("LeftStick");
                first = false;
            }
            for (int b = 0; b < GetGamepadButtonCount(); ++b) {
                const GamepadBindingInfo binding = GetGamepadBinding(b);
                // Buttons are matched to a row by the action's name, ignoring case. Entries
                // without an action or a button are skipped, and several buttons on one action all
                // appear in its cell.
                if (!binding.action || !binding.button ||
                    SDL_strcasecmp(binding.action, KeyBindingNames[i]) != 0)
                    continue;
                if (!first) ImGui::SameLine();
                ImGui::TextUnformatted(binding.button);
                first = false;
            }
        }
        ImGui::EndTable();
    }

    ClassicHeading("Recent");
    // The fixed height of 220 makes the log scroll inside the tab, where the window would
    // otherwise grow with each entry. The frozen first row keeps the headings in sight.
    if (ImGui::BeginTable("recent", 4, kTableFlags | ImGuiTableFlags_ScrollY, ImVec2(0, 220))) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Ago");
        ImGui::TableSetupColumn("From");
        ImGui::TableSetupColumn("Key");
        ImGui::TableSetupColumn("Action");
        ImGui::TableHeadersRow();
        // Taken once, so that all rows are measured from the same moment. With now at 12500 ms, an
        // entry stamped 11000 reads 1.5s.
        const double now = static_cast<double>(GetGameTimeMs());
        for (int n = 0; n < GetInputLogCount(); ++n) {
            const InputLogEntry e = GetInputLogEntry(n);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Text("%.1fs", (now - static_cast<double>(e.timeMs)) / 1000.0);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(e.source ? e.source : "");
            ImGui::TableNextColumn();
            const char* name = GetKeyName(static_cast<int>(e.code));
            // Releases are dimmed so that the presses stand out.
            if (e.down)
                ImGui::Text("%s down", name);
            else
                ImGui::TextDisabled("%s up", name);
            ImGui::TableNextColumn();
            if (e.action) ImGui::TextUnformatted(e.action);
        }
        ImGui::EndTable();
    }
}

void DrawObjectsTab() {
    Sceneman* scene = TheSceneman();
    // The table below uses the scene without further tests, so a missing or empty one ends the tab
    // here.
    if (!scene || scene->GetActiveCount() == 0) {
        ImGui::TextDisabled("No match loaded.");
        return;
    }
    // This box writes straight to the shared flag, as there is no engine setting behind it.
    ClassicCheckbox("Show hidden objects", &g_ShowHiddenObjects);
    // When BeginTable returns false there is no table to end, so EndTable must not be reached.
    if (!ImGui::BeginTable("objects", 7, kTableFlags | ImGuiTableFlags_ScrollY, ImVec2(0, 360))) return;
    ImGui::TableSetupScrollFreeze(1, 1);
    for (const char* column : {"Object", "State", "Posed", "Detail", "Pieces shown", "Sort bias", "Position"})
        ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        EngineObject* object = scene->GetActive(i);
        // Empty entries are skipped even when hidden objects are shown.
        if (!object || (ObjectIsHidden(*object) && !g_ShowHiddenObjects)) continue;
        const int id = object->GetId();
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ObjectSlotName(id).c_str());
        // The tooltip gives the raw slot number, which the friendly name may hide: "Turnstile 1"
        // is slot 34.
        ClassicTooltip("Slot %d", id);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ObjectVisibilityText(*object));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(object->GetFlags() & kFlagTransformUpdated ? "Yes" : "");
        ImGui::TableNextColumn();
        ImGui::Text("LOD %d", object->GetLod());
        ImGui::TableNextColumn();
        int shown = 0, total = 0;
        CountShownPieces(*object, shown, total);
        ImGui::Text("%d of %d", shown, total);
        ImGui::TableNextColumn();
        // The range always takes in 0, and the model files give their
        // components no sort bias of their own.
        ImGui::Text("%.1f", 0.0);
        ImGui::TableNextColumn();
        const std::array<float, 3> p = object->GetWorldPosition();
        ImGui::Text("%.0f, %.0f, %.0f", p[0], p[1], p[2]);
    }
    ImGui::EndTable();
}

void DrawCheatsTab() {
    Sceneman* scene = TheSceneman();
    const bool inMatch = InAMatch();
    // Draws one cheat button with its typed word as the tooltip. The action gets the scene pointer
    // as it is, and the disabled scope is what keeps a cheat from being run without a scene.
    auto button = [&](const DebugCheatLabel& row, bool enabled) {
        ImGui::BeginDisabled(!enabled);
        if (ClassicButton(row.label, 0, 0, false)) row.action(scene);
        ImGui::EndDisabled();
        // The word is found through the action's function pointer, so a row here and its typed
        // cheat must name the same function. Without a match the tooltip ends with no word.
        const std::string word = CheatWordForAction(row.action);
        ClassicTooltip("Typed in a match as %s", word.c_str());
    };
    ClassicHeading("Unlocks");
    // The one label table is walked twice, split by whether a row needs a match. Unlocks ask just
    // for a scene manager, the others for a running match as well.
    for (const DebugCheatLabel& row : DebugCheatLabelTable)
        if (!row.needsMatch) button(row, scene != nullptr);
    ClassicHeading("In a match");
    if (!inMatch) ImGui::TextDisabled("Start a match to use these.");
    for (const DebugCheatLabel& row : DebugCheatLabelTable)
        if (row.needsMatch) button(row, inMatch);
}

void DrawSpectateTab() {
    bool autopilot = AutopilotActive();
    // The setter gets the state the box now shows and does not flip anything, so autopilot turned
    // on elsewhere cannot put the two out of step.
    if (ClassicCheckbox("Autopilot", &autopilot)) SetAutopilot(autopilot);
    Note(
        "Every dromer plays on the AI plans, whoever control passes to. Start with -b to have it from the "
        "off. "
        "Tab's side view turns it on while it is up.");
    bool freeCamera = FreeCameraActive();
    if (ClassicCheckbox("Free camera (F3)", &freeCamera)) SetFreeCamera(freeCamera);
    ImGui::TextDisabled("WASD moves, Q and E sink and rise, Shift hurries.");
    ImGui::TextDisabled("Hold the right mouse button to look. A pad's sticks and triggers fly it too.");
    // The reminder covers either mode, since both take the player's keys away from the dromer.
    if (AutopilotOrFreeCamera())
        ImGui::TextDisabled("Your keys reach only the match keys while either is on.");
}

void DrawPlansTab() {
    bool fixed = FixedPlansEnabled();
    // Passes on the new state at once. The hints below tell what that reaches: running plans start
    // their current behaviour again, while the team file waits for the next match.
    if (ClassicCheckbox("Fixed plans", &fixed)) SetFixedPlans(fixed);
    Note(
        "The fixes for the bugs docs/plan_bugs.md lists in the shipped AI and object plans, and the engine "
        "faults they hit. Off runs the plans as shipped.");
    ImGui::TextDisabled(
        "Both sets are compiled at load; switching restarts each object's current behaviour.");
    ImGui::TextDisabled("The team file fixes take effect when the next match loads its teams.");
}

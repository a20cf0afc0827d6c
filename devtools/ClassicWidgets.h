#pragma once
// Widgets and drawing primitives in the grey, bevelled classic desktop look.
// Each widget wraps one Dear ImGui widget, keeps its result and only adds
// drawing into the current window's draw list.
#include <imgui.h>

#include <string>
#include <vector>

namespace classic {
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kLight = IM_COL32(223, 223, 223, 255);
constexpr ImU32 kFace = IM_COL32(192, 192, 192, 255);
constexpr ImU32 kShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kBlack = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kNavy = IM_COL32(0, 0, 128, 255);
constexpr ImU32 kCaptionBlue = IM_COL32(16, 132, 208, 255);
constexpr ImU32 kTooltipYellow = IM_COL32(255, 255, 225, 255);
}  // namespace classic

struct ClassicTabEntry {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool selected = false;
};
extern std::vector<ClassicTabEntry> g_ClassicTabRects;

void FillPixelRect(float left, float top, float right, float bottom, ImU32 colour);
void DrawClassicBevel(ImVec2 min, ImVec2 max, bool raised);
void DrawEtchedRect(ImVec2 min, ImVec2 max);
void StrokeHalfCircle(ImVec2 centre, float radius, float startHalfTurns, ImU32 colour);
void StrokeCurrentPath(ImU32 colour, float thickness, ImDrawFlags flags);
void DrawClassicWindowFrame();
void DrawClassicTab(const ClassicTabEntry& tab);

bool ClassicButton(const char* label, float width, float height, bool isDefault);
bool ClassicCheckbox(const char* label, bool* value);
bool ClassicRadioButton(const char* label, bool active);
bool ClassicSelectable(const char* label, bool selected, ImGuiSelectableFlags flags);
bool ClassicBeginTabBar(const char* id);
bool ClassicTabItem(const char* label, bool select);
void ClassicEndTabItem();
void ClassicEndTabBar();
bool ClassicBeginMenu(const char* label, bool inMenuBar);
bool ClassicMenuItem(const char* label, const char* shortcut, bool checked, bool enabled);
void ClassicSeparator();
void ClassicHeading(const char* label);
void ClassicTooltip(const char* format, ...) IM_FMTARGS(1);
// First thing inside a window begun without a title bar; false in the frame
// its close box is clicked.
bool DrawCaptionBar(const char* title);
bool PushMenuHighlight(const char* label, float width, bool checkPopup);

// Drops each mnemonic '&' and turns "&&" into one '&'.
std::string StripAmpersands(const std::string& text);

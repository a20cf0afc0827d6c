/*
 * Gives Dear ImGui widgets the bevelled look of older desktop controls. For buttons, check boxes
 * and radio buttons ImGui does the layout and input first, then the edges are painted over the
 * item's rectangle through the window's draw list. Tabs are painted late: ClassicTabItem records
 * each rectangle in a shared list, and ClassicEndTabBar draws the page and the tabs once all are
 * known. ClassicEndTabItem and ClassicEndTabBar may be called only after their opening call
 * returned true.
 */
#include "devtools/ClassicWidgets.h"

#include <imgui_internal.h>

#include <cmath>
#include <cstdarg>

using namespace classic;

// Screen rectangles of the current bar's tabs, in the order they were submitted.
// ClassicBeginTabBar empties the list, and there is one for all bars, so a bar nested in another
// would wipe the outer one's tabs.
std::vector<ClassicTabEntry> g_ClassicTabRects;

namespace {

ImDrawList* List() {
    return ImGui::GetWindowDrawList();
}

// Lifts the window's own clipping, which would cut off lines on its border. The caller must pop it
// with PopClipRect.
void PushFullScreenClip() {
    List()->PushClipRectFullScreen();
}

// The lines lie inside the rectangle, whose right and bottom edges are exclusive: (0, 0, 10, 5)
// paints columns 0 and 9 and rows 0 and 4.
void OutlinePixelRect(float a, float b, float c, float d, ImU32 colour) {
    FillPixelRect(a, b, c, b + 1, colour);
    FillPixelRect(a, d - 1, c, d, colour);
    FillPixelRect(a, b, a + 1, d, colour);
    FillPixelRect(c - 1, b, c, d, colour);
}

}  // namespace

void FillPixelRect(float left, float top, float right, float bottom, ImU32 colour) {
    List()->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom), colour);
}

// Two nested rings, each one pixel wide, on coordinates floored to whole pixels. The bottom and
// right strips come after the top and left ones and so own the shared corners. The middle is left
// alone, so a widget drawn earlier stays visible.
void DrawClassicBevel(ImVec2 min, ImVec2 max, bool raised) {
    const float a = std::floor(min.x), b = std::floor(min.y), c = std::floor(max.x), d = std::floor(max.y);
    FillPixelRect(a, b, c, b + 1, raised ? kWhite : kShadow);
    FillPixelRect(a, b, a + 1, d, raised ? kWhite : kShadow);
    FillPixelRect(a, d - 1, c, d, raised ? kBlack : kWhite);
    FillPixelRect(c - 1, b, c, d, raised ? kBlack : kWhite);
    FillPixelRect(a + 1, b + 1, c - 1, b + 2, raised ? kLight : kBlack);
    FillPixelRect(a + 1, b + 1, a + 2, d - 1, raised ? kLight : kBlack);
    FillPixelRect(a + 1, d - 2, c - 1, d - 1, raised ? kShadow : kLight);
    FillPixelRect(c - 2, b + 1, c - 1, d - 1, raised ? kShadow : kLight);
}

void DrawEtchedRect(ImVec2 min, ImVec2 max) {
    const float a = std::floor(min.x), b = std::floor(min.y), c = std::floor(max.x), d = std::floor(max.y);
    // Too low for two outlines, so it becomes a single groove, two pixels high even if the
    // rectangle is lower.
    if (d - b <= 2) {
        FillPixelRect(a, b, c, b + 1, kShadow);
        FillPixelRect(a, b + 1, c, b + 2, kWhite);
        return;
    }
    // White goes first, one pixel down and right, so that the shadow wins where the two outlines
    // cross.
    OutlinePixelRect(a + 1, b + 1, c, d, kWhite);
    OutlinePixelRect(a, b, c - 1, d - 1, kShadow);
}

// Angles start at the positive x axis and run clockwise on screen, as y grows downwards. A start
// of 0.75 covers the upper left half, from 135 to 315 degrees, and 1.75 the lower right half.
void StrokeHalfCircle(ImVec2 centre, float radius, float startHalfTurns, ImU32 colour) {
    const float pi = IM_PI;
    List()->PathArcTo(centre, radius, startHalfTurns * pi, (startHalfTurns + 1) * pi, 12);
    StrokeCurrentPath(colour, 1.0f, ImDrawFlags_None);
}

// PathStroke also clears the path, so the next shape starts with no points.
void StrokeCurrentPath(ImU32 colour, float thickness, ImDrawFlags flags) {
    List()->PathStroke(colour, flags, thickness);
}

void DrawClassicWindowFrame() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    PushFullScreenClip();
    DrawClassicBevel(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y),
                     true);
    List()->PopClipRect();
}

void DrawClassicTab(const ClassicTabEntry& tab) {
    float a = std::floor(tab.minX), b = std::floor(tab.minY), c = std::floor(tab.maxX),
          d = std::floor(tab.maxY);
    if (tab.selected) {
        // The selected tab grows by two pixels on each side to cover its neighbours' edges and the
        // page's top line. A tab from (10, 100) to (60, 120) becomes (8, 98) to (62, 122), while
        // an unselected one only has its top lowered to 102. Just the rim is filled with the face
        // colour, which keeps the label.
        a -= 2;
        b -= 2;
        c += 2;
        d += 2;
        FillPixelRect(a, b, c, b + 2, kFace);
        FillPixelRect(a, b, a + 2, d, kFace);
        FillPixelRect(c - 2, b, c, d, kFace);
        FillPixelRect(a, d - 2, c, d, kFace);
    } else {
        b += 2;
    }
    // The sides start two pixels below the top, with one pixel set in between to round each
    // corner. No bottom line is drawn, so the tab opens onto its page.
    const float e = b + 2;
    FillPixelRect(a, e, a + 1, d, kWhite);
    FillPixelRect(a + 1, b + 1, a + 2, e, kWhite);
    FillPixelRect(a + 2, b, c - 2, b + 1, kWhite);
    FillPixelRect(c - 2, b + 1, c - 1, e, kBlack);
    FillPixelRect(c - 1, e, c, d, kBlack);
    FillPixelRect(c - 2, e, c - 1, d, kShadow);
}

bool ClassicButton(const char* label, float width, float height, bool isDefault) {
    ImVec2 size(width, height);
    // Measured here only when neither size is given: a label 40 wide gives 75, one 100 wide gives
    // 116. If just one is positive, both go to ImGui as they are.
    if (width <= 0 && height <= 0) {
        const float labelWidth = ImGui::CalcTextSize(label, nullptr, true).x;
        size = ImVec2(std::max(labelWidth + 16, 75.0f), ImGui::GetFrameHeight() + 4);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    const bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleVar();
    // Sunken only while the mouse is both down and still over the button. These queries refer to
    // the last item, so they must come before another is submitted.
    const bool held =
        ImGui::IsItemActive() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // The default button gets a black ring, and its bevel moves in by one pixel to make room.
    if (isDefault) {
        OutlinePixelRect(std::floor(min.x), std::floor(min.y), std::floor(max.x), std::floor(max.y), kBlack);
        min = ImVec2(min.x + 1, min.y + 1);
        max = ImVec2(max.x - 1, max.y - 1);
    }
    DrawClassicBevel(min, max, !held);
    return pressed;
}

bool ClassicCheckbox(const char* label, bool* value) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    const bool changed = ImGui::Checkbox(label, value);
    ImGui::PopStyleVar();
    const ImVec2 min = ImGui::GetItemRectMin();
    const float h = ImGui::GetFrameHeight();
    // The item's rectangle includes the label; only the square at its left, as high as the frame,
    // is the box.
    DrawClassicBevel(min, ImVec2(min.x + h, min.y + h), false);
    return changed;
}

bool ClassicRadioButton(const char* label, bool active) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    const bool pressed = ImGui::RadioButton(label, active);
    ImGui::PopStyleVar();
    const ImVec2 min = ImGui::GetItemRectMin();
    const float h = ImGui::GetFrameHeight();
    const ImVec2 centre(std::floor(min.x + h / 2), std::floor(min.y + h / 2));
    const float r = (h - 1) / 2;
    // Dark arcs at the upper left and light ones at the lower right make the circle look sunken,
    // as the unraised bevel does for a box.
    StrokeHalfCircle(centre, r, 0.75f, kShadow);
    StrokeHalfCircle(centre, r - 1, 0.75f, kBlack);
    StrokeHalfCircle(centre, r, 1.75f, kWhite);
    StrokeHalfCircle(centre, r - 1, 1.75f, kLight);
    return pressed;
}

bool ClassicSelectable(const char* label, bool selected, ImGuiSelectableFlags flags) {
    // A clear colour hides ImGui's hover highlight on unselected rows, while a selected row stays
    // navy under the mouse.
    const ImU32 highlight = selected ? kNavy : IM_COL32(0, 0, 0, 0);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, highlight);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, highlight);
    if (selected) ImGui::PushStyleColor(ImGuiCol_Text, kWhite);
    const bool pressed = ImGui::Selectable(label, selected, flags, ImVec2(0, 0));
    // The text colour was pushed only for a selected row, and the count must match.
    ImGui::PopStyleColor(selected ? 3 : 2);
    return pressed;
}

bool ClassicBeginTabBar(const char* id) {
    ImGui::PushStyleVar(ImGuiStyleVar_TabBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_TabBarBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_TabBarOverlineSize, 0.0f);
    g_ClassicTabRects.clear();
    // On success the three style variables stay pushed until ClassicEndTabBar; on failure nobody
    // calls that, so they are popped here.
    if (ImGui::BeginTabBar(id, 0)) return true;
    ImGui::PopStyleVar(3);
    return false;
}

bool ClassicTabItem(const char* label, bool select) {
    const bool open = ImGui::BeginTabItem(label, nullptr, select ? ImGuiTabItemFlags_SetSelected : 0);
    // ImGui submits the tab even when its page is closed, so the rectangle is good either way. It
    // must be read before the Dummy below becomes the last item.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    g_ClassicTabRects.push_back({min.x, min.y, max.x, max.y, open});
    if (open) {
        ImGui::Dummy(ImVec2(0, 3));
        ImGui::Indent(6);
    }
    return open;
}

void ClassicEndTabItem() {
    ImGui::Unindent(6);
    ImGui::EndTabItem();
}

void ClassicEndTabBar() {
    ImGui::EndTabBar();
    ImGui::PopStyleVar(3);
    // Without a tab there is no front entry to take the page's top from.
    if (g_ClassicTabRects.empty()) return;
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    const float left = std::floor(pos.x + padding.x), right = std::floor(pos.x + size.x - padding.x);
    const float top = std::floor(g_ClassicTabRects.front().maxY);
    // The cursor now stands below the page's contents. It is read before the Dummy, which leaves
    // three pixels under the frame.
    const float bottom = std::floor(ImGui::GetCursorScreenPos().y);
    ImGui::Dummy(ImVec2(0, 3));
    PushFullScreenClip();
    DrawClassicBevel(ImVec2(left, top), ImVec2(right, bottom), true);
    // The selected tab must come last, since it is larger and has to cover both its neighbours and
    // the page's bevel.
    for (const ClassicTabEntry& tab : g_ClassicTabRects)
        if (!tab.selected) DrawClassicTab(tab);
    for (const ClassicTabEntry& tab : g_ClassicTabRects)
        if (tab.selected) DrawClassicTab(tab);
    List()->PopClipRect();
}

// The text colour must be pushed before the item exists, so hovering is tested on the place the
// item is about to take. A true result means one colour was pushed and the caller must pop it.
// With checkPopup, the title of an open menu stays white after the mouse has moved into the menu.
bool PushMenuHighlight(const char* label, float width, bool checkPopup) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeightWithSpacing();
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(p, ImVec2(p.x + width, p.y + h), false)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWhite);
        return true;
    }
    if (checkPopup && ImGui::IsPopupOpen(label)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWhite);
        return true;
    }
    return false;
}

bool ClassicBeginMenu(const char* label, bool inMenuBar) {
    // In a menu bar the entry is its text plus twice the item spacing, so 30 with a spacing of 8
    // gives 46; in a drop-down it is the whole row.
    const float width =
        inMenuBar ? 2 * ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(label, nullptr, true).x
                  : ImGui::GetContentRegionAvail().x;
    const bool pushed = PushMenuHighlight(label, width, true);
    const bool open = ImGui::BeginMenu(label, true);
    if (pushed) ImGui::PopStyleColor();
    // Once BeginMenu returns true the menu's popup is the current window, so the frame goes around
    // that and not the parent.
    if (open) DrawClassicWindowFrame();
    return open;
}

bool ClassicMenuItem(const char* label, const char* shortcut, bool checked, bool enabled) {
    const bool pushed = enabled && PushMenuHighlight(label, ImGui::GetContentRegionAvail().x, false);
    const bool chosen = ImGui::MenuItem(label, shortcut, checked, enabled);
    if (pushed) ImGui::PopStyleColor();
    return chosen;
}

void ClassicSeparator() {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(width, 4));
    // Uses the middle two of the four reserved rows, a height at which DrawEtchedRect draws its
    // single groove.
    DrawEtchedRect(ImVec2(p.x, p.y + 1), ImVec2(p.x + width, p.y + 3));
}

void ClassicHeading(const char* label) {
    ImGui::Dummy(ImVec2(0, 2));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 t = ImGui::CalcTextSize(label);
    const float m = std::floor(p.y + t.y / 2);
    // A stub of five pixels, the text from 8, and the line again three pixels after it: in a width
    // of 200, text 60 wide leaves a groove from 71 to 200.
    DrawEtchedRect(ImVec2(p.x, m), ImVec2(p.x + 5, m + 2));
    DrawEtchedRect(ImVec2(p.x + 8 + t.x + 3, m), ImVec2(p.x + w, m + 2));
    ImGui::SetCursorScreenPos(ImVec2(p.x + 8, p.y));
    ImGui::TextUnformatted(label);
}

void ClassicTooltip(const char* format, ...) {
    ImGui::PushStyleColor(ImGuiCol_PopupBg, kTooltipYellow);
    ImGui::PushStyleColor(ImGuiCol_Border, kBlack);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
    va_list args;
    va_start(args, format);
    // Shows only while the last item is hovered, so call this straight after the item it
    // describes.
    ImGui::SetItemTooltipV(format, args);
    va_end(args);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

// Returns false in the frame its close box is clicked and true otherwise, so the result can serve
// as a keep-open flag.
bool DrawCaptionBar(const char* title) {
    DrawClassicWindowFrame();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = ImGui::GetFontSize() + 5;
    List()->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + h), kNavy, kCaptionBlue, kCaptionBlue, kNavy);
    // Drawn twice, one pixel apart, to thicken the letters.
    List()->AddText(ImVec2(p.x + 4, p.y + 2.5f), kWhite, title);
    List()->AddText(ImVec2(p.x + 5, p.y + 2.5f), kWhite, title);

    // With a font size of 13 the bar is 18 high and the box 20 by 14, two pixels in from the top
    // and the right.
    const ImVec2 boxSize(h + 2, h - 4);
    const ImVec2 boxPos(p.x + w - (h + 2) - 2, p.y + 2);
    ImGui::SetCursorScreenPos(boxPos);
    const bool clicked = ImGui::InvisibleButton("##close", boxSize);
    const bool held =
        ImGui::IsItemActive() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const ImVec2 boxMax(boxPos.x + boxSize.x, boxPos.y + boxSize.y);
    List()->AddRectFilled(boxPos, boxMax, kFace);
    DrawClassicBevel(boxPos, boxMax, !held);
    const ImVec2 c(std::floor((boxPos.x + boxMax.x) / 2), std::floor((boxPos.y + boxMax.y) / 2));
    // Half the width of the cross: a bar 18 high gives 3 + 0.5.
    const float l = std::floor((h - 4) / 4) + 0.5f;
    List()->AddLine(ImVec2(c.x - l, c.y - l), ImVec2(c.x + l, c.y + l), kBlack, 2.0f);
    List()->AddLine(ImVec2(c.x - l, c.y + l), ImVec2(c.x + l, c.y - l), kBlack, 2.0f);
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + h + 4));
    return !clicked;
}

// Turns menu text with & marks into plain text: a single & is dropped, also at the end, and a pair
// becomes one. "Save && E&xit" gives "Save & Exit".
std::string StripAmpersands(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            // Skips the second & of the pair, which would otherwise be taken as a mark of its own.
            ++i;
        }
    }
    return out;
}

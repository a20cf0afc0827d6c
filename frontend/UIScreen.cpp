/*
 * Builds the common frame of 23 controls and turns their commands into virtual calls that derived
 * screens override. Controls are known by index alone, so the order in which BuildFrame adds them
 * must match the ranges in the panel handlers and in OnCommand. Panels 0 to 3 roll open first;
 * when one reports its end, the controls lying on it are redrawn. The card scan keeps a flag per
 * team that the team pickers consult.
 */
#include "frontend/UIScreen.h"

#include "app/core/GameSingletons.h"
#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/ScreenArt.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

bool UIScreen::s_frameArtPreloaded = false;

namespace {

constexpr const char* kFrameArt[] = {
    "1data3",  "1data4",  "1data5",  "1gray6",  "1data1",  "1data2",  "2five3",  "2five4",
    "2five5",  "2gray6",  "2five1",  "2five2",  "3gray3",  "3gray4",  "3gray5",  "3gray6",
    "3game1",  "3game2",  "4gray3",  "4gray4",  "4gray5",  "4gray6",  "4stat1",  "4stat2",
    "4stat3",  "4gamgr3", "4gamgr4", "4gamgr5", "4gamcl1", "4gamcl2", "4gamcl3", "4gamcl3",
    "2three3", "2three4", "2three5", "2gray6",  "2three1", "2three2"};

// The position in this list is the team number, so its order must match the catalog's.
constexpr const char* kCardNames[UIScreen::kCardEntries] = {
    "Chiplcd", "Houplcd", "Jamplcd", "Vegplcd", "Lndplcd", "Losplcd", "Mosplcd",
    "Munplcd", "Nemplcd", "Newplcd", "Seaplcd", "Tokplcd", "Torplcd", "Warplcd"};

struct PanelArt {
    int x, y;
    // The picture whose size the whole panel takes.
    const char* sizeOf;
    const char* frames[7];  // null: the background under the panel
};
// In the order left, bottom, right, middle, which is also the order of control indices 0 to 3.
// Each has seven frames, one for each step from 0 to 6.
constexpr PanelArt kPanels[4] = {
    {0, 362, "1data3", {"1data3", "1data4", "1data5", "1gray6", "1data1", "1data2", "1data3"}},
    {104, 428, "2five3", {"2five3", "2five4", "2five5", "2gray6", "2five1", "2five2", "2five3"}},
    {540, 390, "3gray3", {nullptr, "3gray3", "3gray4", "3gray5", "3gray6", "3game1", "3game2"}},
    {106, 389, "4gray3", {"4gray3", "4gray4", "4gray5", "4gray6", "4stat1", "4stat2", "4stat3"}},
};

constexpr WidgetRect kLeft[4] = {{2, 362, 100, 29}, {2, 391, 100, 29}, {2, 420, 100, 29}, {2, 449, 100, 29}};
constexpr WidgetRect kBottom[6] = {{114, 428, 80, 49}, {197, 428, 80, 49}, {280, 428, 80, 49},
                                   {363, 428, 80, 49}, {446, 428, 80, 49}, {529, 428, 80, 49}};
constexpr WidgetRect kRight[2] = {{540, 390, 100, 29}, {540, 419, 100, 29}};
constexpr WidgetRect kArrows[2] = {{218, 391, 27, 31}, {395, 391, 27, 31}};
constexpr WidgetRect kMiddle[4] = {
    {115, 391, 101, 32}, {218, 391, 101, 32}, {321, 391, 101, 32}, {424, 391, 101, 32}};

}  // namespace

// The art is preloaded before BuildFrame so that the panels find it in the cache. A derived
// constructor runs after this one and raises lastIndex for its own controls.
UIScreen::UIScreen() {
    PlayFrontEndSound(256);
    lastIndex = kFrameControls - 1;
    if (!s_frameArtPreloaded) PreloadFrameArt();
    missingCardCount = 0;
    ScanTeamCards();
    BuildFrame();
}

void UIScreen::PreloadFrameArt() {
    for (const char* name : kFrameArt) PreloadCachedBitmap(name);
    s_frameArtPreloaded = true;
}

// Looks for the card files afresh on each call, so a picker can call it again before stepping. The
// table is sized only once, on the first call.
void UIScreen::ScanTeamCards() {
    const Sceneman* scene = g_GameSingletons.Get<Sceneman>(GameSingletons::Sceneman);
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    const int teams = catalog ? catalog->Count() : 0;
    if (cardMissing.empty()) {
        // Never fewer than kCardEntries, because the file check below writes that many entries
        // whatever the catalog holds.
        cardCount = teams > kCardEntries ? teams : kCardEntries;
        cardMissing.assign(size_t(cardCount), 0);
    }
    for (int i = 0; i < teams && i < cardCount; ++i) cardMissing[i] = 0;
    missingCardCount = 0;
    for (int i = 0; i < kCardEntries; ++i) cardMissing[i] = MenuArtFileExists(kCardNames[i]) ? 0 : 1;
    // Only teams in the catalog count: with 12 teams, cards 12 and 13 are checked above but cannot
    // raise the total.
    for (int i = 0; i < teams && i < cardCount; ++i) missingCardCount += cardMissing[i];
}

// The order of the additions fixes the indices: panels 0 to 3, left buttons 4 to 7, bottom 8 to
// 13, right 14 and 15, arrows 16 and 17, middle 18 to 21, page area 22. Inserting a control would
// shift every later one.
void UIScreen::BuildFrame() {
    LoadBackground("Hviewl");
    for (int p = 0; p < 4; ++p) {
        const PanelArt& layout = kPanels[p];
        int32_t size[2] = {0, 0};
        MenuArtSize(layout.sizeOf, size);
        // The panels start held, so they roll in at once and report when open.
        auto* panel = AddWidget<LoopFlipbookWidget>(
            {.rect = {layout.x, layout.y, size[0], size[1]}, .frames = RunToFrame(6), .held = 1});
        FillPanelFrames(panel, p, size[0], size[1]);
    }
    // Three empty frames each: the derived screen releases them and adds its own art.
    auto addEmpty = [](Widget* w) {
        for (int f = 0; f < 3; ++f) w->AddFrame(nullptr);
    };
    for (const WidgetRect& rect : kLeft)
        addEmpty(AddWidget<ButtonWidget>({.rect = rect, .frames = kIdleHoverHeldFrames, .group = 0}));
    for (const WidgetRect& rect : kBottom)
        addEmpty(AddWidget<ButtonWidget>({.rect = rect, .frames = kIdleHoverHeldFrames, .group = 1}));
    // The sixth bottom button (4 panels + 4 left + 5 = index 13) stays hidden until a screen shows
    // it.
    widgets[13]->SetHidden(1);
    for (const WidgetRect& rect : kRight)
        addEmpty(AddWidget<FlipbookWidget>({.rect = rect, .frames = kIdleHoverHeldFrames}));
    for (const WidgetRect& rect : kArrows)
        addEmpty(AddWidget<FlipbookWidget>({.rect = rect, .frames = kIdleHoverHeldFrames}));
    for (const WidgetRect& rect : kMiddle)
        addEmpty(AddWidget<ButtonWidget>({.rect = rect, .frames = kIdleHoverHeldFrames, .group = 2}));
    // The page area: the derived screen draws its page into the one frame.
    AddWidget<LoopFlipbookWidget>({.rect = {0, 0, 640, 353}})->AddFrame(nullptr);
}

void UIScreen::FillPanelFrames(Widget* panel, int p, int width, int height) {
    const PanelArt& layout = kPanels[p];
    for (const char* name : layout.frames) {
        if (!name) {
            // The panel's own position is the source offset, so this frame shows exactly the piece
            // of background it covers. It is marked shared because the screen owns that bitmap,
            // not the panel.
            panel->AddFrameAt(background, 1, width, height, 0, 0, layout.x, layout.y);
            continue;
        }
        int shared = 0;
        DIBitmap* art = GetCachedBitmap(name, &shared);
        if (!art) ReportMissingArt(name);
        panel->AddFrame(art, shared);
    }
}

// The old bitmap must outlive the panel's first frame, which still points at it, so it is freed
// only after the frames are rebuilt.
void UIScreen::ReplaceBackground(const char* name) {
    DIBitmap* old = background;
    LoadBackground(name);
    if (Widget* panel = GetWidget(2)) {
        // ReleaseFrames resets the frame number and the hover, held and dirty flags; saving them
        // keeps an open panel open instead of rolling it in again.
        const int held = panel->IsHeld(), hover = panel->IsHovered(), hidden = panel->IsHidden();
        const int frame = panel->GetFrame(), dirty = panel->IsDirty();
        int32_t w = 0, h = 0;
        panel->GetSize(&w, &h);
        panel->ReleaseFrames();
        FillPanelFrames(panel, 2, w, h);
        panel->SetHeld(held);
        panel->SetHovered(hover);
        panel->SetHidden(hidden);
        panel->SetFrame(frame);
        panel->SetDirty(dirty);
    }
    if (old) FreeBitmap(old);
}

void UIScreen::SetButtonArt(int index, const char* base) {
    Widget* w = GetWidget(index);
    if (!w) return;
    // Releasing also resets the count of added frames; otherwise the new pictures would go after
    // the placeholders or be dropped.
    w->ReleaseFrames();
    for (const char* suffix : {"", "r", "d"}) {
        const std::string name = std::string(base) + suffix;
        int shared = 0;
        DIBitmap* art = GetCachedBitmap(name.c_str(), &shared);
        if (!art) ReportMissingArt(name.c_str());
        // A missing picture still takes its slot, so the later suffixes keep their frame numbers.
        w->AddFrame(art, shared);
    }
}

void UIScreen::AddArt(Widget* widget, const std::string& name) {
    if (!widget || name.empty()) return;
    DIBitmap* art = LoadBitmap(name.c_str());
    if (!art) ReportMissingArt(name.c_str());
    widget->AddFrame(art);
}

WidgetRect UIScreen::SizedBy(const char* name, int x, int y) {
    // Starts at zero, so a measurement that writes nothing gives an empty rectangle, which HitTest
    // never hits.
    int32_t size[2] = {0, 0};
    MeasureBitmap(name, size);
    return {x, y, size[0], size[1]};
}

// A widget that is not dirty draws nothing, so pass false only when something else will mark it.
void UIScreen::Show(int index, bool dirty) {
    if (Widget* w = GetWidget(index)) {
        w->SetHidden(0);
        if (dirty) w->SetDirty(1);
    }
}

void UIScreen::Hide(int index) {
    if (Widget* w = GetWidget(index)) w->SetHidden(1);
}

int UIScreen::CatalogCount() {
    const Sceneman* scene = g_GameSingletons.Get<Sceneman>(GameSingletons::Sceneman);
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    return catalog ? catalog->Count() : 0;
}

// Both ends are included. The range is cut at lastIndex and empty slots are skipped.
void UIScreen::MarkDirty(int first, int last) {
    for (int i = first; i <= last && i <= lastIndex; ++i)
        if (widgets[i]) widgets[i]->SetDirty(1);
}

// The buttons lie on top of their panel, so they are redrawn once it has stopped moving. The left
// panel also redraws the page area.
void UIScreen::OnLeftPanelOpen() {
    MarkDirty(4, 7);
    MarkDirty(22, 22);
}
void UIScreen::OnBottomPanelOpen() {
    MarkDirty(8, 13);
}
void UIScreen::OnRightPanelOpen() {
    MarkDirty(14, 15);
}
// This panel carries both the arrows and the four middle buttons, hence 16 to 21.
void UIScreen::OnMiddlePanelOpen() {
    MarkDirty(16, 21);
}

void UIScreen::OnCommand(int message, int index) {
    // Tested before the range check so that these indices never reach a derived screen's
    // OnOwnControl.
    if (index == 22 || index == kCmdScreenIndex || index == kCmdEnterIndex) return;
    if (index < 0 || index >= kFrameControls) {
        OnOwnControl(message, index);
        return;
    }
    if (index <= 3) {
        if (message != kCmdLoopEnd) return;
        void (UIScreen::*const open[4])() = {&UIScreen::OnLeftPanelOpen, &UIScreen::OnBottomPanelOpen,
                                             &UIScreen::OnRightPanelOpen, &UIScreen::OnMiddlePanelOpen};
        (this->*open[index])();
        return;
    }
    if (message != 514) return;
    using Op = void (UIScreen::*)();
    // Entry index - 4 belongs to control index: control 4 takes entry 0 and control 21 entry 17.
    // Pointers to virtual methods still call the derived screen's override.
    static constexpr Op kOps[18] = {
        &UIScreen::OnLeftButton1,   &UIScreen::OnLeftButton2,   &UIScreen::OnLeftButton3,
        &UIScreen::OnLeftButton4,   &UIScreen::OnBottomButton1, &UIScreen::OnBottomButton2,
        &UIScreen::OnBottomButton3, &UIScreen::OnBottomButton4, &UIScreen::OnBottomButton5,
        &UIScreen::OnBottomButton6, &UIScreen::OnRightButton1,  &UIScreen::OnRightButton2,
        &UIScreen::OnPrevious,      &UIScreen::OnNext,          &UIScreen::OnMiddleButton1,
        &UIScreen::OnMiddleButton2, &UIScreen::OnMiddleButton3, &UIScreen::OnMiddleButton4};
    // The sound depends on the group: left and right buttons, bottom buttons, arrows. The middle
    // buttons, 18 to 21, play none here.
    if (index <= 7 || index == 14 || index == 15)
        PlayFrontEndSound(289);
    else if (index <= 13)
        PlayFrontEndSound(290);
    else if (index <= 17)
        PlayFrontEndSound(291);
    (this->*kOps[index - 4])();
}

// Back at frame 0, a control that is still held is stepped up to its held frame again, so it
// loops. The lastIndex test covers screens with no control of their own.
void UIScreen::RewindControl23(int message) {
    if (message == kCmdLoopEnd && lastIndex >= 23 && widgets[23]) widgets[23]->SetFrame(0);
}

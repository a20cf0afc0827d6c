#pragma once
// The frame of the match-information, awards, set-up, options and save/load
// screens: four panels that roll in, the buttons they carry and a page area.
// Controls 0 to 22 are the frame's; a derived screen's own start at 23.
//
// A screen builds its widgets in its constructor: it sets lastIndex to its
// last control's index, then adds exactly that many, in index order, each from
// a layout of named fields (named in declaration order; the rest keep their
// defaults: no hover, not held, no sounds). The screen owns what it adds.
//
//   lastIndex = kFrameControls;  // one control of its own: 23
//   auto* ok = AddWidget<ButtonWidget>(
//       {.rect = {250, 300, 80, 49}, .frames = kIdleHoverHeldFrames, .pressSound = 289, .group = 3});
//   ok->AddFrame(GetCachedBitmap("okidle", &shared), shared);  // one per frame slot
//
// A frame control is refilled with ReleaseFrames, then AddFrame; commands for
// control 23 on reach OnOwnControl (message, index).
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/Screen.h"

class UIScreen : public Screen {
public:
    static constexpr int kFrameControls = 23;
    static constexpr int kCardEntries = 14;

    UIScreen();

    void OnCommand(int message, int index) override;
    virtual void ShowPage() {}
    virtual void LoadPageArt() {}
    virtual void OnOwnControl(int, int) {}
    virtual void OnLeftPanelOpen();
    virtual void OnBottomPanelOpen();
    virtual void OnRightPanelOpen();
    virtual void OnMiddlePanelOpen();
    virtual void OnLeftButton1() {}
    virtual void OnLeftButton2() {}
    virtual void OnLeftButton3() {}
    virtual void OnLeftButton4() {}
    virtual void OnBottomButton1() {}
    virtual void OnBottomButton2() {}
    virtual void OnBottomButton3() {}
    virtual void OnBottomButton4() {}
    virtual void OnBottomButton5() {}
    virtual void OnBottomButton6() {}
    virtual void OnRightButton1() {}
    virtual void OnRightButton2() {}
    virtual void OnPrevious() {}
    virtual void OnNext() {}
    virtual void OnMiddleButton1() {}
    virtual void OnMiddleButton2() {}
    virtual void OnMiddleButton3() {}
    virtual void OnMiddleButton4() {}

    void BuildFrame();
    static void PreloadFrameArt();
    void ScanTeamCards();
    void RewindControl23(int message);

    int32_t CardMissing(int team) const { return team >= 0 && team < cardCount ? cardMissing[team] : 0; }
    int32_t MissingCardCount() const { return missingCardCount; }
    // The team catalog's entry count (0 without a scene).
    static int CatalogCount();
    // A team of the catalog whose card was there at the last scan. A number
    // outside the catalog has no card, so the pickers never stop on it.
    bool HasTeamCard(int team) const { return team >= 0 && team < CatalogCount() && !CardMissing(team); }
    // Whether this run has preloaded the frame art; cleared for tests.
    static bool s_frameArtPreloaded;

protected:
    void MarkDirty(int first, int last);
    // Loads another background and gives the right panel, whose first frame
    // shows the background under it, the new one.
    void ReplaceBackground(const char* name);
    // A frame control (or any button) gets the art of base picture N: N, N + "r"
    // and N + "d", taken from the bitmap cache when it holds them.
    void SetButtonArt(int index, const char* base);
    // Adds one frame loaded by name; a missing picture leaves the frame empty,
    // and an empty name adds none.
    static void AddArt(Widget* widget, const std::string& name);
    void FillPanelFrames(Widget* panel, int p, int width, int height);
    void Show(int index, bool dirty = true);
    // A widget's place, sized by a picture loaded only for that.
    static WidgetRect SizedBy(const char* name, int x, int y);
    void Hide(int index);

    int32_t page = 0;
    std::vector<int32_t> cardMissing;
    int32_t cardCount = 0;
    int32_t missingCardCount = 0;
};

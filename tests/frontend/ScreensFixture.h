#pragma once
// The lounge-to-match screens on the sample installation's menu art, with a
// match of their own where a screen reads one.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/FrontEndFlow.h"
#include "scene/DeviceObjects.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleMenus.h"

namespace fetest {

// The info boxes a screen asked for, as "caption: text".
inline std::vector<std::string>& InfoBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

class BoxRecordingShell : public TestFrontEndShell {
public:
    void ShowInfoBox(const char* text, const char* caption) override {
        InfoBoxes().push_back(std::string(caption) + ": " + text);
    }
};

class ScreensTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        shell.reset();
        boxShell.emplace(GameSingletons::FrontEndPort);
        writers::WriteSampleMenus(tmp.Path());
        InfoBoxes().clear();
        ResetGlobals();
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::CurrentScreen].Destroy();
        g_GameSingletons[GameSingletons::Match].Destroy();
        ResetGlobals();
        boxShell.reset();
        FrontEndTest::TearDown();
    }
    static void ResetGlobals() {
        ResetMatchMode();
        g_SetupReturnState = 0;
        std::fill(std::begin(g_PauseReturnStates), std::end(g_PauseReturnStates), 0);
        g_SelectedHomeTeam = 0;
        g_SelectedAwayTeam = 1;
        g_SelectedArena = 0;
    }
    // A match read from a gauntlet file of the test's own: one ladder a team.
    Match* MakeMatch() {
        writers::WriteGauntletCfg(tmp.Path() / "Data", {{1, 2, 3}, {0, 2, 3}});
        auto* match = new Match;
        g_GameSingletons[GameSingletons::Match].Reset(match);
        return match;
    }
    template <class S>
    S* Show(S* screen) {
        MakeCurrent(screen);
        screen->Refresh();
        return screen;
    }
    static void Click(Screen* s, int x, int y) {
        s->RouteMouse(512, x, y);
        s->RouteMouse(513, x, y);
        s->RouteMouse(514, x, y);
    }
    static void ClickWidget(Screen* s, int index) {
        Widget* w = s->GetWidget(index);
        ASSERT_NE(w, nullptr);
        int32_t wh[2];
        w->GetSize(&wh[0], &wh[1]);
        Click(s, w->GetX() + wh[0] / 2, w->GetY() + wh[1] / 2);
    }
    static void Key(Screen* s, int key) { s->RouteKey(256, key); }
    // Runs the screen's clock on by 50 ms steps.
    static void Ticks(Screen* s, int n) {
        for (int i = 0; i < n; ++i) {
            Clock().milliseconds += 50;
            if (Clock().milliseconds >= 1000) {
                Clock().milliseconds -= 1000;
                ++Clock().seconds;
            }
            s->Tick();
        }
    }
    static int State() { return g_AppContext.appState; }

    std::optional<PortOverride<FrontEndShell, BoxRecordingShell>> boxShell;
};

}  // namespace fetest

// An exit() that comes while a match is under way, as Xlib's when the window
// or the display goes away: the process ends with its status, and nothing of
// the match is torn down under the objects that still use it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/AppContext.h"
#include "app/shell/ExitGuard.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "scene/FixedStepClock.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

using ExitDuringMatchDeathTest = shelltest::GameSystemsTest;

TEST_F(ExitDuringMatchDeathTest, ExitEndsWithItsStatusWithoutTearingTheMatchDown) {
    EXPECT_EXIT(
        {
            // As the program's first step.
            InstallExitGuard();
            ClearShutdownForTests();
            if (!StartGameSystems()) std::_Exit(90);
            Sceneman* scene = TheSceneman();
            g_SelectedHomeTeam = scene->loadedHomeTeam;
            g_SelectedAwayTeam = scene->loadedAwayTeam;
            g_SelectedArena = scene->loadedArena;
            g_PreviousAppState = kAppStateDromeExterior;
            g_AppContext.appState = kAppStateStartMatch;
            OnAppStateChange();
            scene->BroadcastSceneMessage(0, 0, 23);  // the face-off starts the clock
            for (int i = 0; i < 60; ++i) {
                g_FixedClockMs += 33;
                GameFrame();
            }
            if (TheMatch()->GetMatchState() != 1 || TheMatch()->GetClockState() != 1) std::_Exit(91);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace

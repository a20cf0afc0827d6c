/*
 * Lays a sample installation in a temporary folder, points the application's global folder
 * settings at it, and gives a test the game systems on top of it, with a dummy audio driver and a
 * clock that moves only when a test moves it. The folder helper is a member of the fixture, so it
 * is built before SetUp and undone after TearDown: the systems start and stop while their files
 * still exist. Its destructor brings the previous folder settings back.
 */
#pragma once
// The game systems' files of the sample installation in a temporary folder,
// with the application's folders pointed at it for one test.
#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/PathString.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleAnims.h"
#include "tools/writers/SampleHud.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

namespace shelltest {

class GameSystemsFolder {
public:
    GameSystemsFolder() {
        const std::filesystem::path data = tmp.Path() / "Data";
        writers::WriteSampleMatchFiles(tmp.Path());
        writers::WriteQuobeIni(data / "quobe.ini");
        writers::WriteSampleHud(tmp.Path());
        AppContext& app = g_AppContext;
        m_saved[0] = app.dataFolder, m_saved[1] = app.soundsFolder, m_saved[2] = app.modelFolder;
        m_saved[3] = app.plansFolder, m_saved[4] = app.animFolder;
        m_saved[5] = app.menuArtFolder;
        // Set first and with a closing slash: the model, plan and animation paths below are built
        // from it.
        app.dataFolder = PathString((data.string() + "/").c_str());
        app.soundsFolder = PathString((data.string() + "/Sounds").c_str());
        app.modelFolder = MakeDataPath(app.dataFolder, "Models\\Mdlshd");
        app.plansFolder = MakeDataPath(app.dataFolder, "Plans");
        app.animFolder = MakeDataPath(app.dataFolder, "AnimData");
        app.menuArtFolder = PathString((data / "assets8").string().c_str());
    }
    // Runs before tmp is destroyed, so the settings no longer name the folder when it goes.
    ~GameSystemsFolder() {
        AppContext& app = g_AppContext;
        app.dataFolder = m_saved[0], app.soundsFolder = m_saved[1], app.modelFolder = m_saved[2];
        app.plansFolder = m_saved[3], app.animFolder = m_saved[4];
        app.menuArtFolder = m_saved[5];
    }
    // A copy would put the saved folders back a second time.
    GameSystemsFolder(const GameSystemsFolder&) = delete;
    GameSystemsFolder& operator=(const GameSystemsFolder&) = delete;

    writers::TempDir tmp;

private:
    PathString m_saved[6];
};

// The game systems on the sample installation's configuration and objects,
// with the fixed clock and message boxes on standard error.
class GameSystemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        setenv("YRRA_MESSAGE_BOXES", "stderr", 1);
        g_FixedClockEnabled = true;
        // Time stands at 1000 ms until a test adds to it.
        g_FixedClockMs = 1000;
        InstallGameServices();
    }
    void TearDown() override {
        // Also runs for tests that stopped the systems themselves or did not start them.
        StopGameSystems();
        DestroyCurrentScreen();
        unsetenv("YRRA_MESSAGE_BOXES");
        g_FixedClockEnabled = false;
        g_AppContext.appState = kAppStateLobby;
        g_PreviousAppState = 0;
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    }

    GameSystemsFolder folder;
};

}  // namespace shelltest

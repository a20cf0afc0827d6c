#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Wiring.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

namespace {

// The game systems start the audio manager on the sample installation's sounds,
// and entering the menus plays their background sound and music.
class GameSystemsAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test runner's environment does not reach every test; the device must be the dummy one.
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        g_SoundOffSwitch = false;  // the command-line tests may leave it on
        Shown().clear();
        ResetMusicState();
        InstallGameServices();
    }
    void TearDown() override {
        StopGameSystems();
        DestroyCurrentScreen();
        g_GameSingletons[GameSingletons::Options].Destroy();
        g_SoundOffSwitch = false;
        g_AppContext.appState = kAppStateLobby;
        g_PreviousAppState = 0;
        ResetMusicState();
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    }
    static std::vector<std::string>& Shown() { return testsupport::ReporterCapture::Shown(); }
    static AudioMgr* Audio() { return TheAudioMgr(); }
    static void EnterLobbyFromStartUp() {
        g_PreviousAppState = 0;
        g_AppContext.appState = kAppStateLobby;
        OnAppStateChange();
    }

    // The sample installation's sounds, configuration, models, animations and plans.
    shelltest::GameSystemsFolder folder;

private:
    testsupport::ReporterCapture m_reporters;
};

TEST_F(GameSystemsAudioTest, MenusPlayTheirBackgroundAndMusic) {
    StartGameSystems();
    ASSERT_NE(Audio(), nullptr);
    EXPECT_EQ(Audio()->GetSoundList()->Count(), 16);
    ASSERT_TRUE(g_SoundDevice.IsOpen()) << (Shown().empty() ? "" : Shown().back());
    EnterLobbyFromStartUp();
    EXPECT_TRUE(Audio()->IsSoundPlaying(14));
    EXPECT_TRUE(g_SoundDevice.Mixer()->musicPlaying);
    EXPECT_NE(Audio()->GetSound(2)->samples, nullptr) << "the menu sounds are held";
    StopGameSystems();
    EXPECT_EQ(Audio(), nullptr);
    EXPECT_FALSE(g_SoundDevice.IsOpen());
}

TEST_F(GameSystemsAudioTest, SoundSwitchKeepsTheMenusSilent) {
    g_SoundOffSwitch = true;
    StartGameSystems();
    ASSERT_NE(Audio(), nullptr);
    EXPECT_FALSE(g_SoundDevice.IsOpen());
    EnterLobbyFromStartUp();
    EXPECT_FALSE(Audio()->IsSoundPlaying(14));
    EXPECT_NE(Audio()->musicOff, 0);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace

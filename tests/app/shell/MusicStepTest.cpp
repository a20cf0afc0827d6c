#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/MainLoop.h"
#include "scene/Match.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

std::vector<uint8_t> Tone(uint32_t frames) {
    return writers::ToneSamples(16, 2, 44100, frames, 330, 0.3);
}

struct DamagedTrack {
    const char* name;
    const char* fileName;
    std::vector<uint8_t> bytes;
    // Done to the track's file once the match's music has begun.
    std::function<void(const std::filesystem::path&)> duringMatch = nullptr;
};

// The main loop's music step in a running match whose window has no focus,
// so that the step does nothing else.
class MusicStep : public audiotest::AudioTest, public ::testing::WithParamInterface<DamagedTrack> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        m_appState = g_AppContext.appState;
        m_hasFocus = g_AppContext.hasFocus;
        g_AppContext.appState = kAppStateMatch;
        g_AppContext.hasFocus = false;
        writers::WriteGauntletCfg(dataDir, {{1, 2, 3}, {0, 2, 3}});
        auto* match = new Match;
        match->SetMatchState(1);
        g_GameSingletons[GameSingletons::Match].Reset(match);
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_AppContext.appState = m_appState;
        g_AppContext.hasFocus = m_hasFocus;
        AudioTest::TearDown();
    }

private:
    int m_appState = 0;
    bool m_hasFocus = false;
};

// Every track that ends is followed by another, whether or not the damaged
// one was picked on the way.
TEST_P(MusicStep, KeepsPlayingPastAnUnplayableTrack) {
    WriteMusic("Track01.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteMusic("Track02.flac", writers::MakeFlac(2, 44100, 1024, Tone(2000)));
    WriteMusic(GetParam().fileName, GetParam().bytes);
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(-1);
    ASSERT_TRUE(g_SoundDevice.Mixer()->musicPlaying);
    if (GetParam().duringMatch) GetParam().duringMatch(dataDir / "Music" / GetParam().fileName);
    for (int end = 0; end < 12; ++end) {
        Mix(2500);
        g_FixedClockMs += 1000;
        MainLoopStep();
        ASSERT_TRUE(g_SoundDevice.Mixer()->musicPlaying) << "after track end " << end;
    }
}

const DamagedTrack kDamaged[] = {
    {"FlacOfSampleRateZero", "Track03.flac", writers::MakeFlac(2, 0, 1024, Tone(2000))},
    {"RandomBytes", "Track03.mp3",
     [] {
         std::vector<uint8_t> bytes(3000);
         uint32_t x = 12345;
         for (uint8_t& b : bytes) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
         return bytes;
     }()},
    {"EmptyFile", "Track03.wav", {}},
    {"DeletedDuringTheMatch", "Track05.mp3", writers::MakeMp3Tone(6, 12, 206),
     [](const std::filesystem::path& path) { std::filesystem::remove(path); }},
    {"ReplacedByAPipeDuringTheMatch", "Track05.mp3", writers::MakeMp3Tone(6, 12, 206),
     [](const std::filesystem::path& path) {
         std::filesystem::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(MainLoop, MusicStep, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

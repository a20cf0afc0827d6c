#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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
#include "tests/app/shell/WindowRunFixture.h"
#include "tests/support/Watchdog.h"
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

// A FLAC stream's "fLaC" and stream information before its frames.
constexpr size_t kFlacHeaderBytes = 42;

// A short tone whose stream information is followed by a seek table of that
// many points: the decoder reads them 18 bytes at a time as it opens the track.
std::vector<uint8_t> FlacWithASeekTable(uint32_t points) {
    std::vector<uint8_t> flac = writers::MakeFlac(2, 44100, 1024, Tone(8820));
    flac[4] &= 0x7F;  // the stream information is no longer the last block
    const uint32_t length = points * 18;
    std::vector<uint8_t> table = {0x83, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    table.reserve(4 + size_t(length));
    for (uint32_t p = 0; p < points; ++p) {
        const uint64_t sample = uint64_t(p) * 4;
        for (int i = 7; i >= 0; --i) table.push_back(uint8_t(sample >> (8 * i)));
        table.insert(table.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00});
    }
    flac.insert(flac.begin() + kFlacHeaderBytes, table.begin(), table.end());
    return flac;
}

// A valid stream information, then random bytes where the frames should be.
std::vector<uint8_t> FlacOfRandomAudio() {
    std::vector<uint8_t> flac = writers::MakeFlac(2, 44100, 1024, Tone(10));
    flac.resize(kFlacHeaderBytes);
    uint32_t x = 987654321;
    for (int i = 0; i < 200000; ++i) flac.push_back(uint8_t((x = x * 1103515245u + 12345u) >> 24));
    return flac;
}

bool Listed(int track) {
    const std::vector<int>& tracks = MusicTrackList();
    return std::find(tracks.begin(), tracks.end(), track) != tracks.end();
}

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

// Every track that ends is followed by another, and the damaged one is tried
// once and named once, by its whole file name, with the reason.
TEST_P(MusicStep, KeepsPlayingPastAnUnplayableTrack) {
    audiotest::LogCapture log;
    WriteMusic("Track01.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteMusic("Track02.flac", writers::MakeFlac(2, 44100, 1024, Tone(2000)));
    WriteMusic(GetParam().fileName, GetParam().bytes);
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(-1);
    if (GetParam().duringMatch) GetParam().duringMatch(dataDir / "Music" / GetParam().fileName);
    TestWindowRun run;
    for (int end = 0; end < 12; ++end) {
        Mix(2500);
        g_FixedClockMs += 1000;
        MainLoopStep(run.window);
        ASSERT_TRUE(g_SoundDevice.Mixer()->musicPlaying) << "after track end " << end;
    }
    EXPECT_FALSE(Listed(std::stoi(std::string(GetParam().fileName).substr(5, 2))));
    EXPECT_EQ(audiotest::LogCapture::With({GetParam().fileName, "is not played"}).size(), 1u)
        << ::testing::PrintToString(audiotest::LogCapture::Lines());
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
    // Opens, then ends at its first frame without a sample to play.
    {"FlacOfRandomAudio", "Track03.flac", FlacOfRandomAudio()},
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

class SlowTrackStep : public MusicStep {};

std::atomic<bool> g_openingHeld{false};

// A decoder that takes seconds to open (as a FLAC seek table of 932,067 points
// did), held until released.
bool HoldTheOpening(const std::string& path, MusicFile& file, ma_decoder& decoder, std::string& why) {
    for (int waited = 0; g_openingHeld.load() && waited < 10000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return OpenMusicDecoder(path, file, decoder, why);
}

// The only track's opening is held: 90 frames, each mixing a block and
// stepping the loop, never wait on it, and closing does not either.
TEST_F(SlowTrackStep, FramesGoOnWhileTheTrackOpens) {
    WriteMusic("Track10.flac", FlacWithASeekTable(1000));
    WriteList({});
    g_openingHeld = true;
    ASSERT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None, HoldTheOpening));
    AudioMgr& audio = MakeManager();
    {
        testsupport::Watchdog watchdog("90 frames of a track that takes seconds to open",
                                       std::chrono::seconds(5));
        audio.PickMusicTrack(-1);
        float out[kMixBlockFrames * kMixerChannels];
        TestWindowRun run;
        for (int frame = 0; frame < 90; ++frame) {
            MixBlock(*g_SoundDevice.Mixer(), out, kMixBlockFrames);
            MainLoopStep(run.window);
            ASSERT_TRUE(g_SoundDevice.Mixer()->musicPlaying) << "at frame " << frame;
        }
        g_SoundDevice.Close();
    }
    g_openingHeld = false;
    // The track, once opened, plays whole.
    ASSERT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None));
    audio.PickMusicTrack(10);
    ASSERT_TRUE(MusicPlays());
    const std::vector<float> mixed = Mix(8820);
    EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 0.1f);
}

}  // namespace

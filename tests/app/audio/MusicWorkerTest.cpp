// Music decoded by the worker thread ahead of the mixer: what the decoder
// makes at the track's own rate pays its read budget, and a track whose file
// changes under it is named when it stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/SoundDevice.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

using audiotest::AudioTest;
using audiotest::LogCapture;

struct HighRateCase {
    const char* name;
    uint16_t formatTag;  // 1 integer PCM, 3 floats
    uint16_t bitsPerSample;
    uint32_t sampleRate;
};

// 3.5 s of a quiet tone on 8 channels, every sample of bitsPerSample bits.
std::vector<uint8_t> HighRateTrack(const HighRateCase& c) {
    constexpr uint16_t kChannels = 8;
    const uint32_t frames = c.sampleRate / 2 * 7;
    const size_t sampleBytes = c.bitsPerSample / 8;
    std::vector<uint8_t> data(size_t(frames) * kChannels * sampleBytes);
    uint8_t* at = data.data();
    for (uint32_t i = 0; i < frames; ++i) {
        const double value = 0.3 * std::sin(2.0 * M_PI * 440.0 * i / c.sampleRate);
        for (uint16_t ch = 0; ch < kChannels; ++ch, at += sampleBytes) {
            if (c.formatTag == 3) {
                std::memcpy(at, &value, sizeof value);
            } else {
                const int32_t sample = int32_t(value * 2147483647.0);
                std::memcpy(at, &sample, sizeof sample);
            }
        }
    }
    return writers::MakeWav({writers::WavFormatChunk(c.formatTag, kChannels, c.sampleRate, c.bitsPerSample),
                             writers::WavChunk{"data", std::move(data)}});
}

// Mixes the playing track block by block until it ends, as the audio thread
// would; the frames mixed, or 0 when it had not ended after 400 blocks.
uint64_t MixToTheEnd() {
    float out[kMixBlockFrames * kMixerChannels];
    uint64_t mixed = 0;
    for (int block = 0; block < 400; ++block) {
        if (!g_SoundDevice.WaitForMusicWorker(audiotest::kWorkerWaitMs)) return 0;
        mixed += MixBlock(*g_SoundDevice.Mixer(), out, kMixBlockFrames);
        if (g_SoundDevice.ReapFinished()) return mixed;
    }
    return 0;
}

class HighRateTrackPlays : public AudioTest, public ::testing::WithParamInterface<HighRateCase> {};

// Such a track reads more bytes for each frame the mixer gets than the budget
// allowed a mixer frame: it was cut after 3.16 s as one with nothing to play.
TEST_P(HighRateTrackPlays, Whole) {
    WriteMusic("Track04.wav", HighRateTrack(GetParam()));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(4);
    ASSERT_TRUE(MusicPlays());
    const uint64_t mixed = MixToTheEnd();
    ASSERT_NE(mixed, 0u) << "the track did not end";
    EXPECT_FALSE(g_SoundDevice.MusicEndedUnplayable());
    EXPECT_GE(mixed, kMixerSampleRate / 2 * 7);
}

const HighRateCase kHighRates[] = {
    {"Int32At384kHz", 1, 32, 384000},
    {"Float64At192kHz", 3, 64, 192000},
};

INSTANTIATE_TEST_SUITE_P(Music, HighRateTrackPlays, ::testing::ValuesIn(kHighRates),
                         [](const auto& info) { return std::string(info.param.name); });

struct WideCase {
    const char* name;
    const char* fileName;
    // The header; the file is then made sparse up to its size.
    std::vector<uint8_t> header;
    uint64_t size;
    // 0 for a track that is refused.
    uint32_t seconds;
};

// A WAV whose data chunk holds seconds of zeros, left for the file system to fill in.
WideCase SilentWav(const char* name, uint16_t formatTag, uint16_t channels, uint16_t bits, uint32_t rate,
                   uint32_t seconds, bool refused) {
    const uint32_t dataBytes = rate * seconds * channels * (bits / 8u);
    std::vector<uint8_t> header = writers::MakeWav(
        {writers::WavFormatChunk(formatTag, channels, rate, bits), writers::WavChunk{"data", {}, dataBytes}});
    const uint64_t size = header.size() + dataBytes;
    return {name, "Track04.wav", std::move(header), size, refused ? 0 : seconds};
}

// A FLAC track whose stream information says that rate, channels and bits per sample.
WideCase FlacOf(const char* name, uint32_t rate, uint32_t channels, uint32_t bits) {
    std::vector<uint8_t> flac =
        writers::MakeFlac(2, 44100, 1024, writers::ToneSamples(16, 2, 44100, 4410, 330, 0.3));
    uint8_t* info = flac.data() + 8 + 10;
    info[0] = uint8_t(rate >> 12);
    info[1] = uint8_t(rate >> 4);
    info[2] = uint8_t((rate & 15) << 4 | (channels - 1) << 1 | (bits - 1) >> 4);
    info[3] = uint8_t(((bits - 1) & 15) << 4 | (info[3] & 15));
    return {name, "Track04.flac", flac, flac.size(), 0};
}

void PrintTo(const WideCase& c, std::ostream* out) {
    *out << c.name;
}

class WideTrack : public AudioTest, public ::testing::WithParamInterface<WideCase> {};

// What a track may read and convert each second is bounded by what music
// takes, not by what a header asks for: 254 channels of 8-bit samples at
// 384 kHz cost half a core for as long as they played. Such a track is
// refused before a decoder sees it, and named with the reason; one at the
// bound plays whole.
TEST_P(WideTrack, IsRefusedPastWhatMusicTakes) {
    const WideCase& c = GetParam();
    LogCapture log;
    WriteMusic(c.fileName, c.header);
    const std::filesystem::path path = dataDir / "Music" / c.fileName;
    std::filesystem::resize_file(path, c.size);
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(4);
    if (c.seconds == 0) {
        EXPECT_FALSE(MusicPlays());
        EXPECT_TRUE(g_SoundDevice.MusicEndedUnplayable());
        EXPECT_EQ(LogCapture::With({path.filename().string(), "is not played",
                                    "more than 8 channels of 64-bit samples at 384 kHz"})
                      .size(),
                  1u)
            << ::testing::PrintToString(LogCapture::Lines());
        return;
    }
    ASSERT_TRUE(MusicPlays());
    const uint64_t mixed = MixToTheEnd();
    ASSERT_NE(mixed, 0u) << "the track did not end";
    EXPECT_FALSE(g_SoundDevice.MusicEndedUnplayable());
    EXPECT_GE(mixed, uint64_t(c.seconds) * kMixerSampleRate);
    EXPECT_TRUE(LogCapture::Lines().empty()) << ::testing::PrintToString(LogCapture::Lines());
}

const WideCase kWide[] = {
    SilentWav("Wav254ChannelsOf8BitAt384kHz", 1, 254, 8, 384000, 1, true),
    // No more bytes than the bound, but 64 channels to convert.
    SilentWav("Wav64ChannelsOf8BitAt384kHz", 1, 64, 8, 384000, 1, true),
    SilentWav("Wav9ChannelsOf64BitFloatsAt384kHz", 3, 9, 64, 384000, 1, true),
    FlacOf("Flac8ChannelsOf32BitAt1MHz", 1000000, 8, 32),
    // At the bound, for long enough to spend the budget were its refill short.
    SilentWav("Wav8ChannelsOf64BitFloatsAt384kHz", 3, 8, 64, 384000, 3, false),
};

INSTANTIATE_TEST_SUITE_P(Music, WideTrack, ::testing::ValuesIn(kWide),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut short, rewritten or replaced while it plays: the log says so as the
// track stops, not when the track is picked again.
TEST_F(AudioTest, TrackWhoseFileChangesWhilePlayingIsNamedWhenItStops) {
    const std::vector<uint8_t> tone = writers::ToneSamples(16, 2, 44100, 44100 * 4, 330, 0.3);
    WriteList({});
    AudioMgr& audio = MakeManager();
    for (const uint64_t cutTo : {20000, 0}) {
        LogCapture log;
        WriteMusic("Track06.wav", writers::MakePcmWav(2, 44100, 16, tone));
        ResetMusicState();
        audio.PickMusicTrack(6);
        ASSERT_TRUE(MusicPlays());
        Mix(2048);
        std::filesystem::resize_file(dataDir / "Music" / "Track06.wav", cutTo);
        bool ended = false;
        for (int block = 0; block < 200 && !ended; ++block) {
            Mix(kMixBlockFrames);
            ended = g_SoundDevice.ReapFinished();
        }
        EXPECT_TRUE(ended) << cutTo;
        EXPECT_EQ(LogCapture::With({"Track06.wav", "while it played"}).size(), 1u)
            << ::testing::PrintToString(LogCapture::Lines());
    }
}

}  // namespace

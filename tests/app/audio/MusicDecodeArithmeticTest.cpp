// Damaged tracks whose decoding once met undefined arithmetic in the sound
// library: under the sanitizer build the first report ends the test program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/audio/SoundDevice.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

using audiotest::AudioTest;

// One mono frame of 16 samples of 16 bits coded by the fixed predictor of
// order 4, whose warm-up samples swing from one end of the range to the other
// and whose residuals are huge: the prediction's sum overflows 32 bits.
const std::vector<uint8_t> kFixedPredictorOverflow = {
    0x66, 0x4c, 0x61, 0x43, 0x80, 0x00, 0x00, 0x22, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x0a, 0xc4, 0x40, 0xf0, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xf8, 0x69, 0x08, 0x00, 0x0f,
    0x30, 0x18, 0x7f, 0xff, 0x80, 0x00, 0x7f, 0xff, 0x80, 0x00, 0x43, 0xcf, 0xff, 0xff, 0xff, 0xcf,
    0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf,
    0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf,
    0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xcf, 0xff, 0xff, 0xff, 0xc0, 0xc8, 0xff};

// 256 frames in one block of the writer's, with one bit flipped, counted from
// the first frame (at byte 42; its header takes 6 bytes, so the first
// subframe's header is at byte 6 of it).
std::vector<uint8_t> FlippedFlac(uint16_t channels, uint8_t bits, writers::FlacPrediction prediction,
                                 uint8_t order, uint8_t partitionOrder, writers::FlacStereo stereo,
                                 size_t frameBit) {
    writers::FlacEncoding e;
    e.channels = channels;
    e.bitsPerSample = bits;
    e.blockSize = 256;
    e.prediction = prediction;
    e.order = order;
    e.partitionOrder = partitionOrder;
    e.stereo = stereo;
    std::vector<uint8_t> flac = writers::MakeFlacStream(e, writers::FlacToneSamples(channels, 256, bits));
    const size_t bit = 42 * 8 + frameBit;
    flac.at(bit / 8) ^= uint8_t(0x80 >> bit % 8);
    return flac;
}

// An MP3 tone (48,000 Hz mono, one spectral line) with one bit of its first
// frame flipped.
std::vector<uint8_t> FlippedMp3(size_t frameBit) {
    std::vector<uint8_t> mp3 = writers::MakeMp3Tone(8, 40, 206);
    mp3.at(frameBit / 8) ^= uint8_t(0x80 >> frameBit % 8);
    return mp3;
}

// MS ADPCM blocks whose headers give the largest step and samples at the ends
// of the range, and whose nibbles all push the same way.
std::vector<uint8_t> AdpcmAtTheEnds() {
    std::vector<uint8_t> blocks;
    for (uint8_t predictor : {1, 5, 6}) {
        const size_t start = blocks.size();
        blocks.insert(blocks.end(), {predictor, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80});
        blocks.resize(start + 64, predictor == 5 ? 0x77 : 0x99);
    }
    return writers::MakeMsAdpcmWav(22050, 64, blocks);
}

// 32-bit samples swinging between the ends of their range, at a rate that
// the mixer converts.
std::vector<uint8_t> Wav32AtTheEnds() {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = i % 3 == 0 ? 0x80000000u : 0x7FFFFFFFu;
        for (int b = 0; b < 4; ++b) samples.push_back(uint8_t(v >> 8 * b));
    }
    return writers::MakePcmWav(2, 11025, 32, samples);
}

struct DamagedTrack {
    const char* name;
    const char* fileName;
    std::vector<uint8_t> bytes;
    // Whether it gives frames to play: a flipped FLAC frame fails its
    // checksum after it was decoded, and is dropped.
    bool plays;
};

class MusicDecodeArithmetic : public AudioTest, public ::testing::WithParamInterface<DamagedTrack> {};

// The track plays (or is refused) as any other and its output stays within
// the limiter's ceiling, whatever its samples decode to.
TEST_P(MusicDecodeArithmetic, DecodesWithDefinedArithmetic) {
    const DamagedTrack& c = GetParam();
    WriteMusic(c.fileName, c.bytes);
    ASSERT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None));
    g_SoundDevice.SetMusicLevel(kMaxSoundLevel);
    const std::string path = std::string(g_AppContext.dataFolder.c_str()) + "Music\\" + c.fileName;
    ASSERT_TRUE(g_SoundDevice.PlayMusicFile(path.c_str()));
    ASSERT_EQ(MusicPlays(), c.plays);
    for (float sample : Mix(8 * kMixBlockFrames)) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::fabs(sample), kLimiterCeiling + 1e-6f);
    }
}

const DamagedTrack kDamagedTracks[] = {
    {"FlacFixedPredictorOverflow", "Track10.flac", kFixedPredictorOverflow, true},
    // The sign of the first warm-up sample of a fixed predictor of order 4.
    {"FlacFixedWarmUpSign", "Track01.flac",
     FlippedFlac(1, 16, writers::FlacPrediction::kFixed, 4, 0, writers::FlacStereo::kIndependent, 7 * 8),
     false},
    // A residual of order 2 read in 16 partitions where it was written in one.
    {"FlacFixedPartitionOrder", "Track01.flac",
     FlippedFlac(2, 16, writers::FlacPrediction::kFixed, 2, 0, writers::FlacStereo::kIndependent, 11 * 8 + 3),
     false},
    // The shift of an LPC subframe of order 8 (the mid channel of mid and side).
    {"FlacLpcShift", "Track01.flac",
     FlippedFlac(2, 16, writers::FlacPrediction::kLpc, 8, 2, writers::FlacStereo::kMidSide, 23 * 8 + 5),
     false},
    // A 24-bit LPC subframe of order 12 read as one of order 4.
    {"FlacLpcOrderOf24Bits", "Track01.flac",
     FlippedFlac(1, 24, writers::FlacPrediction::kLpc, 12, 1, writers::FlacStereo::kIndependent, 6 * 8 + 3),
     false},
    // The largest global gain, and a first granule 2,048 bits longer than written.
    {"Mp3GlobalGainAtItsTop", "Track02.mp3", writers::MakeMp3Tone(8, 40, 255), true},
    {"Mp3GranuleLength", "Track02.mp3", FlippedMp3(4 * 8 + 18), true},
    {"WavMsAdpcmAtTheEnds", "Track03.wav", AdpcmAtTheEnds(), true},
    {"Wav32BitAtTheEnds", "Track03.wav", Wav32AtTheEnds(), true},
};

INSTANTIATE_TEST_SUITE_P(Music, MusicDecodeArithmetic, ::testing::ValuesIn(kDamagedTracks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

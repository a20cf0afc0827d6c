// FLAC frames that fail their checksum. The decoder decodes a whole frame
// before it checks it, so a frame of a few bytes can cost half a million
// samples of work that is thrown away; what it throws away is bounded by what
// it plays, whatever the byte budget lets it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/audio/MusicFile.h"
#include "app/audio/SoundDevice.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/MusicWriter.h"

namespace {

using audiotest::AudioTest;
using Bytes = std::vector<uint8_t>;

// "fLaC" and the stream information, the only metadata the writer makes.
constexpr size_t kStreamHeaderBytes = 42;
// The decoder reads the stream in steps of this many bytes.
constexpr uint64_t kReadAhead = 4096;
constexpr uint16_t kLargestBlock = 65535;

// A frame's CRC-16 over its bytes and its own checksum leaves 0.
uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    crc ^= uint16_t(byte << 8);
    for (int i = 0; i < 8; ++i) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
    return crc;
}

struct FlacParts {
    Bytes header;
    std::vector<Bytes> frames;
};

// The writer's stream cut into its frames: each ends where its checksum
// holds and the next frame's sync code or the stream's end follows.
FlacParts Split(const Bytes& flac) {
    FlacParts parts{Bytes(flac.begin(), flac.begin() + kStreamHeaderBytes), {}};
    size_t start = kStreamHeaderBytes;
    while (start < flac.size()) {
        uint16_t crc = 0;
        size_t end = start;
        bool found = false;
        while (!found && end < flac.size()) {
            crc = Crc16Step(crc, flac[end++]);
            found = crc == 0 && end - start > 4 &&
                    (end == flac.size() ||
                     (end + 1 < flac.size() && flac[end] == 0xFF && (flac[end + 1] & 0xFE) == 0xF8));
        }
        EXPECT_TRUE(found) << "no frame ends after byte " << start;
        parts.frames.emplace_back(flac.begin() + long(start), flac.begin() + long(end));
        start = end;
    }
    return parts;
}

Bytes Damaged(Bytes frame) {
    frame.back() ^= 0x01;
    return frame;
}

writers::FlacEncoding Encoding(uint16_t channels, uint16_t blockSize) {
    writers::FlacEncoding e;
    e.channels = channels;
    e.blockSize = blockSize;
    return e;
}

// The stream information of 8 channels in blocks of up to 65,535 samples,
// and one such block of silence: every channel a constant subframe, the frame
// 34 bytes long.
FlacParts LargestSilentFrame() {
    return Split(writers::MakeFlacStream(Encoding(8, kLargestBlock),
                                         std::vector<int32_t>(size_t(kLargestBlock) * 8, 0)));
}

class FlacChecksum : public AudioTest {
protected:
    MixerState& Play(const std::string& fileName, const Bytes& flac) {
        WriteMusic(fileName, flac);
        EXPECT_TRUE(g_SoundDevice.Open(SoundDevice::Output::None));
        const std::string path = std::string(g_AppContext.dataFolder.c_str()) + "Music\\" + fileName;
        EXPECT_TRUE(g_SoundDevice.PlayMusicFile(path.c_str()));
        return *g_SoundDevice.Mixer();
    }

    // Mixes until the track ends (at most maxBlocks blocks); the PCM frames
    // its decoder gave, or -1 when it did not end.
    static int64_t FramesUntilTheEnd(MixerState& mixer, int maxBlocks) {
        float out[kMixBlockFrames * kMixerChannels];
        for (int block = 0; block < maxBlocks; ++block) {
            EXPECT_TRUE(g_SoundDevice.WaitForMusicWorker(audiotest::kWorkerWaitMs));
            MixBlock(mixer, out, kMixBlockFrames);
            if (ma_sound_at_end(&mixer.musicSound) ||
                (mixer.music->state == MusicTrack::kFinished && mixer.music->written == 0)) {
                return int64_t(mixer.music->written.load());
            }
        }
        return -1;
    }
};

// 1,000 frames of 34 bytes that each decode to 524,280 samples and fail their
// checksum: once two of them are thrown away the track ends, instead of the
// mixer decoding them all (the 3 MiB the byte budget allows would hold the
// audio lock for seconds).
TEST_F(FlacChecksum, TrackOfDamagedLargestFramesEndsAfterTwo) {
    const FlacParts silent = LargestSilentFrame();
    ASSERT_EQ(silent.frames.size(), 1u);
    const Bytes bad = Damaged(silent.frames[0]);
    Bytes flac = silent.header;
    for (int i = 0; i < 1000; ++i) flac.insert(flac.end(), bad.begin(), bad.end());

    MixerState& mixer = Play("Track05.flac", flac);
    EXPECT_EQ(FramesUntilTheEnd(mixer, 4), 0);
    // Three frames decoded, the third to find the budget spent.
    EXPECT_LE(mixer.music->bytesRead.load(), kStreamHeaderBytes + 3 * bad.size() + kReadAhead)
        << "of " << flac.size();
    // Ended by the decoder, with not a frame to play.
    EXPECT_TRUE(g_SoundDevice.ReapFinished());
    EXPECT_TRUE(g_SoundDevice.MusicEndedUnplayable());
}

// Seeking decodes the frame that holds the place sought and drops it when it
// fails: the same frames end the seek as soon.
TEST_F(FlacChecksum, SeekThroughDamagedLargestFramesStopsAfterTwo) {
    const FlacParts silent = LargestSilentFrame();
    const Bytes bad = Damaged(silent.frames.at(0));
    Bytes flac = silent.header;
    for (int i = 0; i < 1000; ++i) flac.insert(flac.end(), bad.begin(), bad.end());

    WriteMusic("Track05.flac", flac);
    MusicFile file;
    ma_decoder decoder;
    std::string why;
    ASSERT_TRUE(OpenMusicDecoder((dataDir / "Music" / "Track05.flac").string(), file, decoder, why)) << why;
    ma_decoder_seek_to_pcm_frame(&decoder, 1000);
    EXPECT_LE(file.BytesRead(), kStreamHeaderBytes + 3 * bad.size() + kReadAhead) << "of " << flac.size();
    ma_decoder_uninit(&decoder);
}

// Each damaged frame of the largest kind is followed by a good frame of 16
// samples: what the good frames give back is theirs, 128 samples each, so
// the damaged ones soon outrun it and the track ends.
TEST_F(FlacChecksum, GoodSmallFramesDoNotPayForDamagedLargeOnes) {
    constexpr int kPairs = 200;
    const Bytes bad = Damaged(LargestSilentFrame().frames.at(0));
    const FlacParts small = Split(
        writers::MakeFlacStream(Encoding(8, 16), writers::FlacToneSamples(8, 16 * kPairs, uint8_t(16))));
    ASSERT_EQ(small.frames.size(), size_t(kPairs));
    Bytes flac = LargestSilentFrame().header;
    size_t pairBytes = 0;
    for (const Bytes& good : small.frames) {
        flac.insert(flac.end(), bad.begin(), bad.end());
        flac.insert(flac.end(), good.begin(), good.end());
        pairBytes = std::max(pairBytes, bad.size() + good.size());
    }

    MixerState& mixer = Play("Track06.flac", flac);
    const int64_t frames = FramesUntilTheEnd(mixer, 8);
    EXPECT_GE(frames, 16);
    EXPECT_LE(frames, 2 * 16);
    EXPECT_LE(mixer.music->bytesRead.load(), kStreamHeaderBytes + 3 * pairBytes + kReadAhead)
        << "of " << flac.size();
}

struct DamagedTrack {
    const char* name;
    uint16_t channels;
    uint16_t blockSize;
    int frames;
    std::set<int> damaged;
};

void PrintTo(const DamagedTrack& c, std::ostream* os) {
    *os << c.name;
}

class FlacWithDamagedFrames : public FlacChecksum, public ::testing::WithParamInterface<DamagedTrack> {};

// A real track with frames that fail their checksum plays every other frame,
// as it always did.
TEST_P(FlacWithDamagedFrames, SkipsThemAndPlaysOn) {
    const DamagedTrack& c = GetParam();
    FlacParts parts = Split(writers::MakeFlacStream(
        Encoding(c.channels, c.blockSize),
        writers::FlacToneSamples(c.channels, uint32_t(c.blockSize) * uint32_t(c.frames), uint8_t(16))));
    ASSERT_EQ(parts.frames.size(), size_t(c.frames));
    Bytes flac = parts.header;
    for (int i = 0; i < c.frames; ++i) {
        const Bytes& frame = c.damaged.count(i) ? Damaged(parts.frames[size_t(i)]) : parts.frames[size_t(i)];
        flac.insert(flac.end(), frame.begin(), frame.end());
    }

    MixerState& mixer = Play("Track08.flac", flac);
    const int64_t played = int64_t(c.frames - int(c.damaged.size())) * c.blockSize;
    EXPECT_EQ(FramesUntilTheEnd(mixer, int(played / kMixBlockFrames) + 4), played);
}

const DamagedTrack kDamagedTracks[] = {
    {"FewOfMany", 2, 1024, 64, {1, 10, 11, 40}},
    // Two in a row at the start, then every other one.
    {"LargestEveryOther", 8, kLargestBlock, 6, {0, 1, 3, 5}},
};

INSTANTIATE_TEST_SUITE_P(Music, FlacWithDamagedFrames, ::testing::ValuesIn(kDamagedTracks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

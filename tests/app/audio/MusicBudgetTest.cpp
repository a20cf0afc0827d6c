// Music tracks whose bytes hold little or nothing to play: each is let go
// after a bounded amount of reading, named in the log, and followed by the
// next track.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/MusicFile.h"
#include "app/audio/SoundDevice.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

using audiotest::AudioTest;
using audiotest::LogCapture;
using audiotest::MusicOnTmpfs;

constexpr uint64_t kMiB = uint64_t(1) << 20;

std::vector<uint8_t> Tone(uint32_t frames) {
    return writers::ToneSamples(16, 2, 44100, frames, 330, 0.3);
}

// A mono 16-bit STREAMINFO at 44,100 Hz that is not marked as the last
// metadata block: the zeros after it read as empty blocks, 4 bytes each.
std::vector<uint8_t> FlacWhoseMetadataNeverEnds() {
    std::vector<uint8_t> out = {'f', 'L', 'a', 'C', 0x00, 0, 0, 34, 0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};
    const uint64_t fields = (uint64_t(44100) << 44) | (uint64_t(15) << 36) | 44100;
    for (int i = 7; i >= 0; --i) out.push_back(uint8_t(fields >> (8 * i)));
    out.resize(out.size() + 16, 0);
    return out;
}

// MPEG-1 Layer III, 128 kbit/s, 44,100 Hz: a header that no frame follows.
const std::vector<uint8_t> kLoneMp3Header = {0xFF, 0xFB, 0x90, 0xC0};

bool Listed(int track) {
    const std::vector<int>& tracks = MusicTrackList();
    return std::find(tracks.begin(), tracks.end(), track) != tracks.end();
}

// Set up through the real path: the whole metadata walk ran on the calling
// thread under the audio lock, 4 bytes at a time.
TEST_F(MusicOnTmpfs, FlacWhoseMetadataNeverEndsIsRefusedAtOnce) {
    LogCapture log;
    WriteShmMusic("Track07.flac", FlacWhoseMetadataNeverEnds());
    std::filesystem::resize_file(ShmMusic("Track07.flac"), 64 * kMiB);
    WriteShmMusic("Track03.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(7);
    EXPECT_FALSE(MusicPlays());
    EXPECT_EQ(LogCapture::With({"Track07.flac", "metadata"}).size(), 1u)
        << ::testing::PrintToString(LogCapture::Lines());
    audio.PickMusicTrack(-1);
    EXPECT_FALSE(Listed(7));
    EXPECT_TRUE(MusicPlays());
}

struct TailCase {
    const char* name;
    const char* fileName;
    std::vector<uint8_t> start;
    // Whether the start alone is something to play.
    bool plays;
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackWithATailOfNothing : public MusicOnTmpfs, public ::testing::WithParamInterface<TailCase> {};

// The track is followed by 1,500 MiB of zeros (a hole that costs nothing to
// read), where the decoder would look for its next frame on the audio thread
// while holding the lock that the main thread takes every frame.
TEST_P(TrackWithATailOfNothing, EndsWithinTheBudgetAndTheNextTrackPlays) {
    const TailCase& c = GetParam();
    LogCapture log;
    WriteShmMusic(c.fileName, c.start);
    std::filesystem::resize_file(ShmMusic(c.fileName), 1500 * kMiB);
    WriteShmMusic("Track01.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(9);
    const std::shared_ptr<MusicTrack> track = g_SoundDevice.Mixer()->music;
    ASSERT_EQ(MusicPlays(), c.plays);

    // The start holds at most 26,000 frames: the track ends within a few
    // blocks of them once the budget is spent.
    int blocks = 0;
    bool ended = !c.plays;
    float out[kMixBlockFrames * 2];
    for (; !ended && blocks < 40; ++blocks) {
        ASSERT_TRUE(g_SoundDevice.WaitForMusicWorker(audiotest::kWorkerWaitMs));
        MixBlock(*g_SoundDevice.Mixer(), out, kMixBlockFrames);
        ended = g_SoundDevice.ReapFinished();
    }
    EXPECT_TRUE(ended) << "after " << blocks << " blocks";
    EXPECT_LE(track->bytesRead.load(), c.start.size() + 2 * kMusicReadBudget);

    audio.PickMusicTrack(-1);
    EXPECT_FALSE(Listed(9));
    EXPECT_EQ(LogCapture::With({"Track09", "MiB"}).size(), 1u)
        << ::testing::PrintToString(LogCapture::Lines());
    ASSERT_TRUE(MusicPlays());
    const std::vector<float> mixed = Mix(1000);
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](float s) { return s != 0.0f; }));
}

const TailCase kTails[] = {
    {"Flac", "Track09.flac", writers::MakeFlac(2, 44100, 1024, Tone(3000)), true},
    // The decoder takes a frame only when the next ten follow it.
    {"Mp3", "Track09.mp3", writers::MakeMp3Tone(24, 12, 206), true},
    {"LoneMp3Header", "Track09.mp3", kLoneMp3Header, false},
};

INSTANTIATE_TEST_SUITE_P(Music, TrackWithATailOfNothing, ::testing::ValuesIn(kTails),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* fileName;
    // Puts something of that name in the Music folder.
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    writers::WriteFileBytes(path, bytes.data(), bytes.size());
}

std::function<void(const std::filesystem::path&)> Bytes(std::vector<uint8_t> bytes) {
    return [bytes](const std::filesystem::path& path) { WriteBytes(path, bytes); };
}

std::function<void(const std::filesystem::path&)> LinkTo(const char* target) {
    return [target](const std::filesystem::path& path) { std::filesystem::create_symlink(target, path); };
}

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedTrack : public AudioTest, public ::testing::WithParamInterface<RefusedCase> {};

// Whatever keeps a track from playing, the log names it once, with the reason.
TEST_P(RefusedTrack, IsNamedInTheLogOnce) {
    const RefusedCase& c = GetParam();
    LogCapture log;
    c.make(dataDir / "Music" / c.fileName);
    WriteMusic("Track01.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(4);
    EXPECT_FALSE(MusicPlays());
    audio.PickMusicTrack(4);
    EXPECT_FALSE(MusicPlays());
    for (int pick = 0; pick < 3; ++pick) {
        audio.PickMusicTrack(-1);
        MusicPlays();
    }
    EXPECT_EQ(LogCapture::With({c.fileName, c.reason}).size(), 1u)
        << ::testing::PrintToString(LogCapture::Lines());
    EXPECT_FALSE(Listed(4));
    EXPECT_TRUE(MusicPlays());
}

const RefusedCase kRefused[] = {
    {"WavOfNoChannels", "Track04.wav",
     Bytes(
         writers::MakeWav({writers::WavFormatChunk(1, 0, 44100, 16), writers::WavChunk{"data", Tone(100)}})),
     "refused by its decoder"},
    {"FlacOfSampleRateZero", "Track04.flac", Bytes(writers::MakeFlac(2, 0, 1024, Tone(2000))),
     "refused by its decoder"},
    {"Mp3HeaderFollowedByZeros", "Track04.mp3", Bytes([] {
         std::vector<uint8_t> bytes = kLoneMp3Header;
         bytes.resize(64 * 1024, 0);
         return bytes;
     }()),
     "refused by its decoder"},
    {"Pipe", "Track04.mp3",
     [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     "is not a regular file"},
    {"Folder", "Track04.wav",
     [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
     "is a folder, not a file"},
    {"LinkToDevZero", "Track04.flac", LinkTo("/dev/zero"), "is not a regular file"},
    {"LinkToDevUrandom", "Track04.mp3", LinkTo("/dev/urandom"), "is not a regular file"},
    {"LinkToNothing", "Track04.wav", LinkTo("/nonexistent/Track04.wav"), "is a link to a missing file"},
    {"LinkToItself", "Track04.wav", LinkTo("Track04.wav"), "is reached through a loop of symbolic links"},
};

INSTANTIATE_TEST_SUITE_P(Music, RefusedTrack, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A name that nothing has is the usual case: ninety-odd of the hundred
// numbers have no track.
TEST_F(AudioTest, MissingTracksAreNotLogged) {
    LogCapture log;
    WriteMusic("Track01.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteList({});
    MakeManager().PickMusicTrack(-1);
    EXPECT_TRUE(LogCapture::With({"Music track"}).empty()) << ::testing::PrintToString(LogCapture::Lines());
}

}  // namespace

// What the decoders cost on the tracks that made them work far more than the
// bytes they read, decoded through the player's own reader as the player
// opens them; and why a track's reads stop.
#include <gtest/gtest.h>
#include <miniaudio.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio/MusicFile.h"
#include "app/audio/SoundDevice.h"
#include "base/DecodeDeadline.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/AudioSeedVariants.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"

namespace {

using audiotest::MusicOnTmpfs;

// A track opened as the player opens one: checked, its budget started at the
// audio, the decoder of its container reading through the file.
struct Track {
    MusicFile file;
    ma_decoder decoder{};
    bool ready = false;
    std::string why;

    explicit Track(const std::filesystem::path& path) {
        ready = OpenMusicDecoder(path.string(), file, decoder, why);
    }
    ~Track() {
        if (ready) ma_decoder_uninit(&decoder);
    }
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Every frame there is to play, the budget refilled by each block as the mixer does.
    uint64_t Play() {
        std::vector<float> block(1024 * 2);
        uint64_t total = 0;
        for (ma_uint64 frames = 1; ready && frames > 0;) {
            frames = 0;
            ma_decoder_read_pcm_frames(&decoder, block.data(), 1024, &frames);
            file.Refill(frames);
            total += frames;
        }
        return total;
    }
};

constexpr uint64_t kMiB = uint64_t(1) << 20;

std::vector<uint8_t> Tone(uint32_t frames) {
    return writers::ToneSamples(16, 2, 44100, frames, 330, 0.3);
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The read system calls this thread has made.
uint64_t ReadCalls() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return 0;
}

// Each free-format header sent the MP3 frame search 2,304 bytes ahead: a
// walk of 9 s for 3 MiB; 256 KiB of it cost more than a decoder may spend
// without a frame.
TEST_F(MusicOnTmpfs, Mp3FreeFormatJunkIsWalkedInTimeToPlayTheToneAfterIt) {
    const std::vector<uint8_t> tone = writers::MakeMp3Tone(24, 12, 206);
    WriteShmMusic("Track10.mp3", Joined(writers::MakeMp3FreeFormatJunk(256 * 1024), tone));
    Track track(ShmMusic("Track10.mp3"));
    ASSERT_TRUE(track.ready) << track.why;
    // 24 frames of 1,152 samples at 48 kHz, less the decoder's delay, at 44.1 kHz.
    EXPECT_GT(track.Play(), 20000u);
    EXPECT_EQ(track.file.Stopped(), MusicStop::kNone);
}

// The decoder read a seek table 18 bytes a time at every opening: 16 MiB of
// it cost 2.5 s. Encoders write a point every few seconds.
TEST_F(MusicOnTmpfs, FlacSeekTablesOfRealSizePlayAndHugeOnesAreRefused) {
    for (const auto& [points, plays] : {std::pair{uint32_t(400), true}, std::pair{uint32_t(932067), false}}) {
        WriteShmMusic("Track02.flac", writers::FlacWithSeekTable(points));
        Track track(ShmMusic("Track02.flac"));
        EXPECT_EQ(track.ready, plays) << points << " points";
        if (plays) {
            EXPECT_EQ(track.Play(), 600u);
        } else {
            EXPECT_NE(track.why.find("seek table"), std::string::npos) << track.why;
        }
    }
}

// The ADPCM readers ask for a byte or four at a time; each was a system call.
TEST_F(MusicOnTmpfs, AdpcmTracksCostTheReadsOfPcm) {
    if (ReadCalls() == 0) GTEST_SKIP() << "no read counts for the thread";
    // Blocks of 512 bytes whose predictor (the first byte of an MS ADPCM block) is one of the table's.
    std::vector<uint8_t> blocks(256 * 1024, 0x17);
    for (size_t at = 0; at < blocks.size(); at += 512) blocks[at] = 0;
    const std::pair<const char*, std::vector<uint8_t>> tracks[] = {
        {"Track01.wav", writers::MakePcmWav(2, 44100, 16, std::vector<uint8_t>(blocks.size(), 0x17))},
        {"Track02.wav", writers::MakeMsAdpcmWav(44100, 512, blocks)},
        {"Track03.wav", writers::MakeImaAdpcmWav(2, 44100, 1024, blocks)},
    };
    uint64_t pcmReads = 0;
    for (const auto& [name, bytes] : tracks) {
        WriteShmMusic(name, bytes);
        const uint64_t before = ReadCalls();
        Track track(ShmMusic(name));
        ASSERT_TRUE(track.ready) << name;
        EXPECT_GT(track.Play(), 0u);
        const uint64_t reads = ReadCalls() - before;
        if (pcmReads == 0) pcmReads = reads;
        EXPECT_LE(reads, pcmReads + 4) << name;
    }
}

// Writers that cannot seek back leave the size at 0xFFFFFFFF; the decoder
// read the rest of the file to count the frames, out of the budget, and
// refused the track.
TEST_F(MusicOnTmpfs, WavWhoseDataSizeIsUnknownPlaysWhole) {
    constexpr uint32_t kFrames = 30 * 44100;
    WriteShmMusic("Track05.wav", writers::MakeWav({writers::WavFormatChunk(1, 2, 44100, 16),
                                                   writers::WavChunk{"data", Tone(kFrames), 0xFFFFFFFFu}}));
    Track track(ShmMusic("Track05.wav"));
    ASSERT_TRUE(track.ready);
    EXPECT_EQ(track.Play(), kFrames);
}

TEST(MusicFile, NamesALoopOfSymbolicLinks) {
    writers::TempDir tmp;
    std::filesystem::create_directory_symlink(tmp.Path() / "Music", tmp.Path() / "Music");
    MusicFile file;
    const ReadStatus status = file.Open((tmp.Path() / "Music" / "Track01.mp3").string());
    EXPECT_EQ(status, ReadStatus::kLinkLoop);
    EXPECT_NE(DescribeReadStatus(status, kMaxMusicFileBytes).find("loop"), std::string::npos);
}

void Spin(uint64_t ns) {
    for (const uint64_t start = ThreadCpuNs(); ThreadCpuNs() - start < ns;) {
    }
}

// Reads stop, and say why, when the decoder spends too long without a frame
// or the file is cut or rewritten under it.
TEST_F(MusicOnTmpfs, MusicFileSaysWhyItsReadsStopped) {
    const std::filesystem::path path = ShmMusic("Track01.wav");
    const std::vector<uint8_t> bytes = writers::MakePcmWav(2, 44100, 16, Tone(1000000));
    writers::WriteFileBytes(path, bytes.data(), bytes.size());
    std::vector<uint8_t> out(4096);
    const auto readAt = [&](MusicFile& file, int64_t offset) {
        return file.Seek(offset, MusicFile::kFromStart) ? file.Read(out.data(), out.size()) : 0;
    };
    const auto opened = [&](MusicFile& file) {
        EXPECT_EQ(file.Open(path.string()), ReadStatus::kOk);
        file.StartBudget(44);
    };

    MusicFile file;
    opened(file);
    EXPECT_EQ(readAt(file, 0), out.size());
    // Time without a frame counts from the last one.
    Spin(kMusicTimeBudgetNs * 3 / 5);
    file.Refill(1);
    Spin(kMusicTimeBudgetNs * 3 / 5);
    EXPECT_EQ(readAt(file, 300000), out.size());
    EXPECT_EQ(file.Stopped(), MusicStop::kNone);
    Spin(kMusicTimeBudgetNs + 1);
    EXPECT_EQ(readAt(file, 600000), 0u);
    EXPECT_EQ(file.Stopped(), MusicStop::kTimeBudget);

    opened(file);
    while (file.Read(out.data(), out.size()) > 0) {
    }
    EXPECT_EQ(file.Stopped(), MusicStop::kByteBudget);

    opened(file);
    EXPECT_EQ(readAt(file, 0), out.size());
    std::filesystem::resize_file(path, 100000);
    EXPECT_EQ(readAt(file, 200000), 0u);
    EXPECT_EQ(file.Stopped(), MusicStop::kShrank);

    writers::WriteFileBytes(path, bytes.data(), bytes.size());
    opened(file);
    EXPECT_EQ(readAt(file, 0), out.size());
    // Rewritten in place at the same size, a little later.
    timespec later{0, 20000000};
    nanosleep(&later, nullptr);
    writers::WriteFileBytes(path, bytes.data(), bytes.size());
    EXPECT_EQ(readAt(file, 200000), 0u);
    EXPECT_EQ(file.Stopped(), MusicStop::kChanged);
    for (MusicStop stop :
         {MusicStop::kByteBudget, MusicStop::kTimeBudget, MusicStop::kShrank, MusicStop::kChanged})
        EXPECT_NE(std::string(DescribeMusicStop(stop)), "");
}

}  // namespace

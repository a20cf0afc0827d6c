#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/audio/AudioMgr.h"
#include "app/audio/MusicFile.h"
#include "app/audio/SoundDevice.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/AudioSeedVariants.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

using audiotest::AudioTest;
using audiotest::MusicOnTmpfs;

// A Wave64 file whose one chunk after the header claims 0 bytes, less than
// its own 24-byte header.
const std::vector<uint8_t> kShortChunkW64 = {
    0x72, 0x69, 0x66, 0x66, 0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00,
    0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x77, 0x61, 0x76, 0x65, 0xf3, 0xac, 0xd3, 0x11,
    0x8c, 0xd1, 0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a, 0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

std::vector<uint8_t> Tone(uint32_t frames) {
    return writers::ToneSamples(16, 2, 44100, frames, 330, 0.3);
}

// A RIFF WAV with a fact chunk of the given size before its format and data.
std::vector<uint8_t> WavWithFact(size_t factSize) {
    return writers::MakeWav({writers::WavChunk{"fact", std::vector<uint8_t>(factSize, 0)},
                             writers::WavFormatChunk(1, 2, 44100, 16), writers::WavChunk{"data", Tone(500)}});
}

struct RunawayCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

class RunawayTrack : public MusicOnTmpfs, public ::testing::WithParamInterface<RunawayCase> {};

// Each is refused before its reader can walk the runaway size; the next track still plays.
TEST_P(RunawayTrack, IsNotPlayedAndDoesNotHang) {
    WriteShmMusic("Track10.wav", GetParam().bytes);
    WriteShmMusic("Track03.wav", writers::MakePcmWav(2, 44100, 16, Tone(2000)));
    WriteList({});
    AudioMgr& audio = MakeManager();
    audio.PickMusicTrack(10);
    EXPECT_FALSE(MusicPlays());
    audio.PickMusicTrack(3);
    EXPECT_TRUE(MusicPlays());
}

const RunawayCase kRunaways[] = {
    {"W64ChunkShorterThanItsHeader", kShortChunkW64},
    // The reader takes the sample count's 4 bytes off the chunk's size of 0.
    {"FactChunkOfSizeZero", WavWithFact(0)},
    {"FactChunkOfSizeTwo", WavWithFact(2)},
};

INSTANTIATE_TEST_SUITE_P(Music, RunawayTrack, ::testing::ValuesIn(kRunaways),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening a named pipe for reading would wait for a writer that never comes.
TEST_F(AudioTest, MusicFromANamedPipeIsRefused) {
    WriteList({});
    MakeManager();
    const std::filesystem::path pipe = dataDir / "Music" / "Track05.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    g_SoundDevice.PlayMusicFile(
        (std::string(g_AppContext.dataFolder.c_str()) + "Music\\Track05.wav").c_str());
    EXPECT_FALSE(MusicPlays());
}

class MemorySource : public WavByteSource {
public:
    explicit MemorySource(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override {
        if (offset > m_bytes.size() || count > m_bytes.size() - offset) return false;
        std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), count, static_cast<uint8_t*>(out));
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

std::vector<uint8_t> SeedVariant(const std::string& name) {
    for (const auto& list : {writers::WavVariants(), writers::FlacVariants(), writers::Mp3Variants()}) {
        for (const writers::AudioVariant& v : list) {
            if (v.name == name) return v.bytes;
        }
    }
    ADD_FAILURE() << "no variant " << name;
    return {};
}

struct ContainerCase {
    const char* name;
    std::vector<uint8_t> bytes;
    MusicContainer container;
    // Where the audio begins, when the case knows it.
    int64_t audioStart = -1;
};

class MusicContainers : public AudioTest, public ::testing::WithParamInterface<ContainerCase> {};

// What the check lets through plays; what it refuses never reaches a decoder.
TEST_P(MusicContainers, AreTheOnesTheTracksComeIn) {
    const ContainerCase& c = GetParam();
    MemorySource source(c.bytes);
    const char* why = nullptr;
    uint64_t audioStart = 0;
    EXPECT_EQ(IdentifyMusic(source, &why, &audioStart), c.container) << why;
    if (c.container == MusicContainer::kNone) {
        EXPECT_STRNE(why, "");
    }
    if (c.audioStart >= 0) {
        EXPECT_EQ(audioStart, uint64_t(c.audioStart));
    }
    WriteMusic("Track01.wav", c.bytes);
    WriteList({});
    MakeManager();
    const std::string path = std::string(g_AppContext.dataFolder.c_str()) + "Music\\Track01.wav";
    g_SoundDevice.PlayMusicFile(path.c_str());
    EXPECT_EQ(MusicPlays(), c.container != MusicContainer::kNone);
    Mix(3000);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// Junk chunks, then the format and samples: the samples are the count-th chunk.
std::vector<uint8_t> WavOfChunks(size_t count) {
    std::vector<writers::WavChunk> chunks(count - 2, writers::WavChunk{"junk", {}});
    chunks.push_back(writers::WavFormatChunk(1, 2, 44100, 16));
    chunks.push_back(writers::WavChunk{"data", Tone(10)});
    return writers::MakeWav(chunks);
}

struct FlacBlock {
    uint8_t type;
    uint32_t length;
    bool last;
};

// The writer's FLAC tone (its STREAMINFO, 42 bytes with the marker, is the
// last block) with the given metadata blocks, bodies of zeros, after the
// STREAMINFO; without its frames, the file ends with the blocks.
std::vector<uint8_t> FlacWithBlocks(const std::vector<FlacBlock>& blocks, bool frames = true) {
    std::vector<uint8_t> flac = writers::MakeFlac(2, 44100, 192, Tone(600));
    if (!frames) flac.resize(42);
    std::vector<uint8_t> inserted;
    for (const FlacBlock& b : blocks) {
        inserted.push_back(uint8_t((b.last ? 0x80 : 0) | b.type));
        for (int shift : {16, 8, 0}) inserted.push_back(uint8_t(b.length >> shift));
        inserted.resize(inserted.size() + std::min<uint32_t>(b.length, 64), 0);
    }
    flac[4] &= 0x7F;
    flac.insert(flac.begin() + 42, inserted.begin(), inserted.end());
    return flac;
}

std::vector<uint8_t> FlacOfBlocks(size_t count) {
    std::vector<FlacBlock> padding(count - 1, FlacBlock{1, 2, false});
    padding.back().last = true;
    return FlacWithBlocks(padding);
}

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

const ContainerCase kContainers[] = {
    {"Flac", writers::MakeFlac(2, 44100, 192, Tone(600)), MusicContainer::kFlac, 42},
    {"FlacWithPaddingAndASeekTable", FlacWithBlocks({{1, 16, false}, {3, 18, true}}), MusicContainer::kFlac,
     42 + 20 + 22},
    {"FlacOf128MetadataBlocks", FlacOfBlocks(128), MusicContainer::kFlac, 42 + 127 * 6},
    {"FlacOf129MetadataBlocks", FlacOfBlocks(129), MusicContainer::kNone},
    // Zeros read as empty blocks of STREAMINFO type, none of them the last.
    {"FlacWhoseMetadataNeverEnds",
     [] {
         std::vector<uint8_t> flac = FlacWithBlocks({}, false);
         flac.resize(flac.size() + 4096, 0);
         return flac;
     }(),
     MusicContainer::kNone},
    {"FlacWithoutALastBlock", FlacWithBlocks({{1, 4, false}, {4, 8, false}}, false), MusicContainer::kNone},
    {"FlacWhoseLastBlockRunsPastTheEnd", FlacWithBlocks({{1, 0xFFFFFF, true}}), MusicContainer::kNone},
    {"FlacWithASecondStreamInfo", FlacWithBlocks({{0, 34, true}}), MusicContainer::kNone},
    {"FlacWithABlockOfType127", FlacWithBlocks({{127, 4, true}}), MusicContainer::kNone},
    {"FlacWhoseFirstBlockIsPadding", Patched(writers::MakeFlac(2, 44100, 192, Tone(600)), 4, 0x81),
     MusicContainer::kNone},
    {"FlacWhoseStreamInfoIsShort", Patched(writers::MakeFlac(2, 44100, 192, Tone(600)), 7, 33),
     MusicContainer::kNone},
    {"FlacAfterId3Tag", SeedVariant("flac-after-id3"), MusicContainer::kFlac},
    {"Mp3", writers::MakeMp3Tone(6, 12, 206), MusicContainer::kMp3, 0},
    {"Mp3AfterId3Tag", SeedVariant("mp3-after-id3"), MusicContainer::kMp3},
    {"Mp3AfterId3TagWithFooter", SeedVariant("mp3-after-id3-footer"), MusicContainer::kMp3},
    {"MpegLayer1", SeedVariant("mp1-layer-1"), MusicContainer::kMp3},
    {"MpegLayer2", SeedVariant("mp2-layer-2"), MusicContainer::kMp3},
    {"Wav", writers::MakePcmWav(2, 44100, 16, Tone(600)), MusicContainer::kWav, 44},
    // As many chunks as the sound effects' reader walks, the samples the last of them.
    {"WavOfSixtyFourChunks", WavOfChunks(64), MusicContainer::kWav, 12 + 62 * 8 + 24 + 8},
    {"WavOfSixtyFiveChunks", WavOfChunks(65), MusicContainer::kNone},
    {"WavWithFactListSamplerAndCueChunks", SeedVariant("wav-fact-list-smpl-cue"), MusicContainer::kWav},
    {"WavWithAPaddedOddFactChunk", SeedVariant("wav-fact-size-odd"), MusicContainer::kWav},
    {"WavWithAnEmptyChunk", SeedVariant("wav-chunk-size-zero"), MusicContainer::kWav},
    {"WavWithExtensibleFormat", SeedVariant("wav-fmt-extensible"), MusicContainer::kWav},
    // The samples a header promises beyond the end are not there to play.
    {"WavWhoseSamplesEndEarly", SeedVariant("wav-data-past-end"), MusicContainer::kWav},
    {"WavOfUnknownLength", SeedVariant("wav-data-size-unknown"), MusicContainer::kWav},
    // Only a reader of the sampler chunk's loops would allocate for its count.
    {"WavWithAHugeSamplerLoopCount", SeedVariant("wav-smpl-loop-count-huge"), MusicContainer::kWav},
    {"WavWithFactChunkOfSizeZero", SeedVariant("wav-fact-size-zero"), MusicContainer::kNone},
    {"WavWithAChunkPastTheEnd", SeedVariant("wav-chunk-past-end"), MusicContainer::kNone},
    {"WavWithAnOddChunkUnpadded", SeedVariant("wav-odd-size-unpadded"), MusicContainer::kNone},
    {"WavWithAShortFormat", SeedVariant("wav-fmt-short"), MusicContainer::kNone},
    {"WavWithoutSamples", writers::MakeWav({writers::WavFormatChunk(1, 2, 44100, 16)}),
     MusicContainer::kNone},
    {"WavOfSeventyChunks",
     [] {
         std::vector<writers::WavChunk> chunks(70, writers::WavChunk{"junk", {}});
         chunks.push_back(writers::WavChunk{"data", Tone(10)});
         return writers::MakeWav(chunks);
     }(),
     MusicContainer::kNone},
    {"Wave64", SeedVariant("w64-tone"), MusicContainer::kNone},
    {"Rf64", SeedVariant("rf64-tone"), MusicContainer::kNone},
    {"BigEndianRiff", Bytes({'R', 'I', 'F', 'X', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}), MusicContainer::kNone},
    {"Aiff", Bytes({'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}), MusicContainer::kNone},
    {"Ogg", Bytes({'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}), MusicContainer::kNone},
    {"Empty", {}, MusicContainer::kNone},
    {"ThreeBytes", Bytes({'f', 'L', 'a'}), MusicContainer::kNone},
    {"MpegHeaderWithBitrateIndex15", Bytes({0xff, 0xfb, 0xf4, 0xc0, 0, 0, 0, 0}), MusicContainer::kNone},
    {"Id3TagWithADamagedSize", Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0, 'f', 'L', 'a', 'C'}),
     MusicContainer::kNone},
    {"Id3TagPastTheEnd", Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0, 'f', 'L', 'a', 'C'}),
     MusicContainer::kNone},
};

INSTANTIATE_TEST_SUITE_P(Music, MusicContainers, ::testing::ValuesIn(kContainers),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads and seeks stop at the size the file had at open, whatever the offset.
TEST(MusicFile, NeverReadsOrSeeksPastItsSize) {
    writers::TempDir tmp;
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    writers::WriteFileBytes(tmp.Path() / "t", bytes.data(), bytes.size());
    MusicFile file;
    ASSERT_EQ(file.Open(tmp.File("t")), ReadStatus::kOk);
    EXPECT_TRUE(file.Seek(4, MusicFile::kFromStart));
    for (const auto& [offset, origin] : std::vector<std::pair<int64_t, MusicFile::Origin>>{
             {11, MusicFile::kFromStart},
             {-1, MusicFile::kFromStart},
             {7, MusicFile::kFromCurrent},
             {-5, MusicFile::kFromCurrent},
             {1, MusicFile::kFromEnd},
             {-11, MusicFile::kFromEnd},
             {INT64_MAX, MusicFile::kFromCurrent},
             {INT64_MIN, MusicFile::kFromEnd},
             {0x7FFFFFFF, MusicFile::kFromCurrent},
         }) {
        EXPECT_FALSE(file.Seek(offset, origin)) << offset << " from " << origin;
        EXPECT_EQ(file.Position(), 4u);
    }
    uint8_t out[16] = {};
    EXPECT_EQ(file.Read(out, sizeof out), 6u);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(file.Read(out, sizeof out), 0u);
    EXPECT_TRUE(file.Seek(-10, MusicFile::kFromEnd));
    EXPECT_EQ(file.Read(out, 3), 3u);
    EXPECT_TRUE(file.Seek(7, MusicFile::kFromCurrent));
    EXPECT_EQ(file.Position(), 10u);
    EXPECT_FALSE(file.ReadAt(8, out, 3));
    EXPECT_TRUE(file.ReadAt(8, out, 2));

    EXPECT_EQ(file.Open(tmp.Str()), ReadStatus::kFolder);
    EXPECT_EQ(file.Open("/dev/null"), ReadStatus::kNotAFile);
    EXPECT_FALSE(file.IsOpen());
}

// The bytes before the audio are free; after it the budget is spent by what
// is read, refilled by the frames given back (by the track's frame size), and
// a read past it gets only what is left. The MP3 view begins past the tags,
// and Seek keeps to it.
TEST(MusicFile, SpendsItsBudgetOnTheAudioOnly) {
    writers::TempDir tmp;
    const uint64_t head = 1000;
    std::vector<uint8_t> bytes(head + 2 * kMusicReadBudget);
    bytes[head] = 7;
    writers::WriteFileBytes(tmp.Path() / "t", bytes.data(), bytes.size());
    MusicFile file;
    ASSERT_EQ(file.Open(tmp.File("t")), ReadStatus::kOk);
    // Frames of 8 channels of 32 bits.
    const uint64_t refill = MusicRefillPerFrame(32);
    EXPECT_GE(refill, 32u);
    EXPECT_LT(refill, 64u);
    file.StartBudget(head, 0, 32);
    std::vector<uint8_t> out(bytes.size());
    EXPECT_EQ(file.Read(out.data(), out.size()), head + kMusicReadBudget);
    EXPECT_TRUE(file.OverBudget());
    EXPECT_EQ(file.Read(out.data(), 1), 0u);
    file.Refill(4);
    EXPECT_EQ(file.Read(out.data(), out.size()), 4 * refill);
    // Seeks are free, and the refill never goes above the budget.
    EXPECT_TRUE(file.Seek(0, MusicFile::kFromStart));
    file.Refill(kMusicReadBudget);
    EXPECT_EQ(file.Read(out.data(), out.size()), head + kMusicReadBudget);
    EXPECT_EQ(file.BytesRead(), 2 * (head + kMusicReadBudget) + 4 * refill);

    file.StartBudget(head, head);
    EXPECT_EQ(file.Position(), head);
    EXPECT_FALSE(file.Seek(-1, MusicFile::kFromCurrent));
    EXPECT_TRUE(file.Seek(0, MusicFile::kFromStart));
    EXPECT_EQ(file.Read(out.data(), 1), 1u);
    EXPECT_EQ(out[0], 7);
    EXPECT_FALSE(file.OverBudget());
    EXPECT_FALSE(file.Seek(-int64_t(bytes.size()), MusicFile::kFromEnd));
    EXPECT_TRUE(file.Seek(-int64_t(bytes.size() - head), MusicFile::kFromEnd));
}

}  // namespace

/*
 * Builds WAV files in memory, stores them in a temporary directory and checks what ReadWavInfo and
 * ReadWavData make of them. Each table row pairs a file with a status and, if it is accepted, the
 * expected header fields. The offset and size that ReadWavInfo reports are then handed to
 * ReadWavData, so an accepted file has to give back its exact sample bytes. The last two tests
 * cover a missing file and reads past the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/audio/WavFile.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"

namespace {

using writers::MakeWav;
using writers::WavChunk;
using writers::WavFormatChunk;

std::vector<uint8_t> Samples(size_t n) {
    std::vector<uint8_t> s(n);
    // Gives 1, 8, 15 and so on modulo 256, so neighbouring bytes differ and data read from a
    // shifted offset does not compare equal.
    for (size_t i = 0; i < n; ++i) s[i] = uint8_t(i * 7 + 1);
    return s;
}

// Each chunk takes 12 bytes in the file: an 8-byte header and a 4-byte body, which is even and
// needs no pad byte.
std::vector<WavChunk> Junk(int count) {
    return std::vector<WavChunk>(size_t(count), WavChunk{"junk", {1, 2, 3, 4}});
}

std::vector<WavChunk> Join(std::vector<WavChunk> a, const std::vector<WavChunk>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct WavCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    int status;
    WavInfo info;  // checked when the status is 0
};

class WavStatus : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavStatus, ReadsTheHeaderOrRefusesIt) {
    const WavCase& c = GetParam();
    writers::TempDir dir;
    const std::vector<uint8_t> bytes = c.bytes();
    writers::WriteFileBytes(dir.Path() / "s.wav", bytes.data(), bytes.size());
    WavInfo info;
    ASSERT_EQ(ReadWavInfo(dir.File("s.wav").c_str(), info), c.status);
    if (c.status != kWavOk) return;
    EXPECT_EQ(info.sampleRate, c.info.sampleRate);
    EXPECT_EQ(info.channels, c.info.channels);
    EXPECT_EQ(info.bitsPerSample, c.info.bitsPerSample);
    EXPECT_EQ(info.dataOffset, c.info.dataOffset);
    EXPECT_EQ(info.dataSize, c.info.dataSize);
    std::vector<uint8_t> data(info.dataSize);
    ASSERT_TRUE(ReadWavData(dir.File("s.wav").c_str(), info.dataOffset, info.dataSize, data.data()));
    EXPECT_EQ(data, Samples(info.dataSize));
}

// The expected fields are rate, channels, bits, offset and size, while MakePcmWav takes the
// channels before the rate. Offset 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data
// chunk header. At the bound, 8 channels at 384000 make 3072000 samples a second; 9 channels make
// 3456000 and are refused.
const WavCase kWavCases[] = {
    {"Pcm16", [] { return writers::MakePcmWav(2, 22050, 16, Samples(40)); }, kWavOk, {22050, 2, 16, 44, 40}},
    {"Pcm8", [] { return writers::MakePcmWav(1, 11025, 8, Samples(9)); }, kWavOk, {11025, 1, 8, 44, 9}},
    // A valid header that the mixer will not play.
    {"Pcm24", [] { return writers::MakePcmWav(1, 44100, 24, Samples(6)); }, kWavOk, {44100, 1, 24, 44, 6}},
    // Effects are bounded as music is, in samples and in bytes a second.
    {"AtTheSoundBound",
     [] { return writers::MakePcmWav(8, 384000, 8, Samples(16)); },
     kWavOk,
     {384000, 8, 8, 44, 16}},
    {"MoreSamplesASecondThanASound",
     [] { return writers::MakePcmWav(9, 384000, 8, Samples(18)); },
     kWavTooWide,
     {}},
    {"MoreBytesASecondThanASound",
     [] { return writers::MakePcmWav(1, 384000, 1024, Samples(128)); },
     kWavTooWide,
     {}},
    {"Channels254At384kHz",
     [] { return writers::MakePcmWav(254, 384000, 16, Samples(508)); },
     kWavTooWide,
     {}},
    {"FloatFormat",
     [] {
         return MakeWav({WavFormatChunk(3, 1, 44100, 32), {"data", Samples(8)}});
     },
     kWavUnusable,
     {}},
    {"Extensible",
     [] {
         return MakeWav({WavFormatChunk(0xFFFE, 2, 44100, 16), {"data", Samples(8)}});
     },
     kWavUnusable,
     {}},
    {"DataBeforeFormat",
     [] {
         // The data starts at 12 + 8 = 20. The reader has to remember it and go on, because the
         // format comes later.
         return MakeWav({{"data", Samples(10)}, WavFormatChunk(1, 1, 8000, 8)});
     },
     kWavOk,
     {8000, 1, 8, 20, 10}},
    {"OddChunkWithPadByte",
     [] {
         // The 5-byte body is padded to an even length, so the chunk takes 8 + 5 + 1 = 14 bytes.
         // If the pad were not skipped, the next header would be read one byte early.
         return MakeWav({{"LIST", {1, 2, 3, 4, 5}}, WavFormatChunk(1, 1, 8000, 16), {"data", Samples(4)}});
     },
     kWavOk,
     {8000, 1, 16, 12 + 14 + 24 + 8, 4}},
    {"SixtyFourChunks",
     [] {
         // 62 junk chunks, the format and the data make 64, the most that is accepted. One more
         // junk chunk, in the next case, makes the data the 65th and the file is refused.
         return MakeWav(Join(Junk(62), {WavFormatChunk(1, 1, 8000, 8), {"data", Samples(2)}}));
     },
     kWavOk,
     {8000, 1, 8, 12 + 62 * 12 + 24 + 8, 2}},
    {"SixtyFiveChunks",
     [] {
         return MakeWav(Join(Junk(63), {WavFormatChunk(1, 1, 8000, 8), {"data", Samples(2)}}));
     },
     kWavUnusable,
     {}},
    {"NoData", [] { return MakeWav({WavFormatChunk(1, 1, 8000, 8)}); }, kWavUnusable, {}},
    {"NotRiff",
     [] { return std::vector<uint8_t>{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
     kWavUnusable,
     {}},
    {"NotWave",
     [] {
         auto b = writers::MakePcmWav(1, 8000, 8, Samples(2));
         b[8] = 'A';
         return b;
     },
     kWavUnusable,
     {}},
    {"ShorterThanItsHeader",
     [] {
         return std::vector<uint8_t>{'R', 'I', 'F', 'F'};
     },
     kWavUnusable,
     {}},
    {"ShortFormatChunk",
     [] {
         WavChunk fmt = WavFormatChunk(1, 1, 8000, 8);
         // The cut removes the last two of the 16 bytes, which hold the bits per sample.
         fmt.body.resize(14);
         return MakeWav({fmt, {"data", Samples(2)}});
     },
     kWavUnusable,
     {}},
    {"DataLongerThanTheFile",
     [] {
         auto b = writers::MakePcmWav(1, 8000, 8, Samples(16));
         b[40] = 17;  // the data chunk's size: one byte more than the file holds
         return b;
     },
     kWavUnusable,
     {}},
    {"HugeDataSize",
     [] {
         auto b = writers::MakePcmWav(1, 8000, 8, Samples(16));
         // In 32 bits 44 + 0xFFFFFFFF wraps to 43, so a bounds check on such a sum would let this
         // size through.
         b[40] = b[41] = b[42] = b[43] = 0xFF;
         return b;
     },
     kWavUnusable,
     {}},
    {"ChunkHeaderCutShort",
     [] {
         auto b = MakeWav({WavFormatChunk(1, 1, 8000, 8)});
         // Three bytes are too few for an 8-byte chunk header, and no data chunk comes before
         // them.
         b.insert(b.end(), {'d', 'a', 't'});
         return b;
     },
     kWavUnusable,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Wav, WavStatus, ::testing::ValuesIn(kWavCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavFile, MissingFileIsToldApartFromADamagedOne) {
    writers::TempDir dir;
    WavInfo info;
    EXPECT_EQ(ReadWavInfo(dir.File("absent.wav").c_str(), info), kWavMissing);
    std::vector<uint8_t> data(4);
    EXPECT_FALSE(ReadWavData(dir.File("absent.wav").c_str(), 0, 4, data.data()));
}

TEST(WavFile, DataReadFailsOnAnyShortfall) {
    writers::TempDir dir;
    const auto bytes = writers::MakePcmWav(1, 8000, 8, Samples(10));
    writers::WriteFileBytes(dir.Path() / "s.wav", bytes.data(), bytes.size());
    std::vector<uint8_t> data(11);
    // The file is 54 bytes long: 11 bytes from 44 would end one past it, offset 1000 lies beyond
    // it, and 10 bytes from 44 end exactly at its end.
    EXPECT_FALSE(ReadWavData(dir.File("s.wav").c_str(), 44, 11, data.data()));
    EXPECT_FALSE(ReadWavData(dir.File("s.wav").c_str(), 1000, 1, data.data()));
    EXPECT_TRUE(ReadWavData(dir.File("s.wav").c_str(), 44, 10, data.data()));
}

}  // namespace

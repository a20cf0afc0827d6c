// The FLAC writer's streams decoded by the player's own decoder: every coding
// it offers must give back the samples it was given.
#include <gtest/gtest.h>
#include <miniaudio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/MusicWriter.h"

namespace {

using writers::FlacCoding;
using writers::FlacEncoding;
using writers::FlacPrediction;
using writers::FlacStereo;

// One row of the test: how the writer must code the stream, and how many samples per channel to
// code. Frame counts need not fill the last block: 3,000 samples in blocks of 1,024 end in a short
// one of 952.
struct FlacCase {
    const char* name;
    FlacEncoding encoding;
    uint32_t frames;
    // Must stay below the encoding's bitsPerSample, since the tone is made with the difference of
    // the two.
    int lowZeroBits = 0;  // samples shifted up by this many bits
};

// Takes the encoding by value and returns the changed copy, as Stereo and Precision do, so the
// calls can wrap FlacCoding inside the table's initializers.
FlacEncoding With(FlacEncoding e, uint8_t partitionOrder, bool fiveBits, bool escapes) {
    e.partitionOrder = partitionOrder;
    e.fiveBitParameters = fiveBits;
    e.escapeOddPartitions = escapes;
    return e;
}

FlacEncoding Stereo(FlacEncoding e, FlacStereo stereo) {
    e.stereo = stereo;
    return e;
}

FlacEncoding Precision(FlacEncoding e, uint8_t precision) {
    e.lpcPrecision = precision;
    return e;
}

constexpr FlacPrediction kNone = FlacPrediction::kNone, kFixed = FlacPrediction::kFixed,
                         kLpc = FlacPrediction::kLpc;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Some lengths are chosen for their last frame: 4,100 samples in blocks of 4,096
// leave 4, too few for the 64 partitions that order 6 asks for.
const FlacCase kCases[] = {
    {"Verbatim", FlacCoding(1, 16, 1024, kNone, 0), 3000},
    {"FixedOrder0", FlacCoding(1, 16, 1024, kFixed, 0), 3000},
    {"FixedOrder1", FlacCoding(1, 16, 1024, kFixed, 1), 3000},
    {"FixedOrder2", FlacCoding(2, 16, 1152, kFixed, 2), 3000},
    {"FixedOrder3", FlacCoding(1, 16, 4096, kFixed, 3), 5000},
    {"FixedOrder4", FlacCoding(1, 16, 4608, kFixed, 4), 5000},
    {"Lpc1", FlacCoding(1, 16, 2048, kLpc, 1), 5000},
    {"Lpc8", FlacCoding(2, 16, 4096, kLpc, 8), 9000},
    {"Lpc32Precision15", Precision(FlacCoding(1, 16, 4096, kLpc, 32), 15), 5000},
    {"Lpc12Of24BitsPrecision15", Precision(FlacCoding(2, 24, 4096, kLpc, 12), 15), 5000},
    {"Lpc2Precision3", Precision(FlacCoding(1, 16, 1024, kLpc, 2), 3), 3000},
    {"EightBitStereo", FlacCoding(2, 8, 576, kFixed, 2), 2000},
    {"TwentyFourBitsEightChannels", FlacCoding(8, 24, 1024, kFixed, 3), 2500},
    {"ThreeChannelsLpc", FlacCoding(3, 16, 2304, kLpc, 6), 5000},
    {"LeftSide", Stereo(FlacCoding(2, 16, 1024, kFixed, 2), FlacStereo::kLeftSide), 3000},
    {"SideRight", Stereo(FlacCoding(2, 16, 1024, kFixed, 2), FlacStereo::kSideRight), 3000},
    {"MidSide", Stereo(FlacCoding(2, 16, 1024, kFixed, 2), FlacStereo::kMidSide), 3000},
    {"MidSideLpcOf24Bits", Stereo(FlacCoding(2, 24, 4096, kLpc, 10), FlacStereo::kMidSide), 5000},
    {"LeftSideOf8Bits", Stereo(FlacCoding(2, 8, 192, kFixed, 1), FlacStereo::kLeftSide), 1000},
    {"Partitions16", With(FlacCoding(1, 16, 4096, kFixed, 2), 4, false, false), 9000},
    {"Partitions256", With(FlacCoding(2, 16, 4096, kLpc, 8), 8, false, false), 9000},
    {"FiveBitParameters", With(FlacCoding(1, 24, 4096, kFixed, 0), 2, true, false), 5000},
    {"FourBitParametersOf24Bits", With(FlacCoding(1, 24, 4096, kFixed, 0), 2, false, false), 5000},
    {"EscapedPartitions", With(FlacCoding(2, 16, 4096, kFixed, 2), 3, false, true), 9000},
    {"EscapedPartitionsFiveBits", With(FlacCoding(1, 24, 4096, kLpc, 4), 3, true, true), 9000},
    {"PartitionOrderLoweredInTheShortLastFrame", With(FlacCoding(1, 16, 4096, kFixed, 2), 6, false, false),
     4100},
    {"WastedBits", FlacCoding(2, 16, 1024, kFixed, 2), 3000, 3},
    {"WastedBitsLpcMidSide", Stereo(FlacCoding(2, 24, 1024, kLpc, 4), FlacStereo::kMidSide), 3000, 5},
    {"BlockOf16", FlacCoding(1, 16, 16, kFixed, 4), 200},
    {"BlockOf100", FlacCoding(1, 16, 100, kLpc, 3), 1000},
    {"BlockOf300", FlacCoding(1, 16, 300, kFixed, 1), 1000},
    {"BlockOf65535", FlacCoding(2, 16, 65535, kFixed, 2), 66000},
};

// The two bytes after the frame header of the first frame: its channel
// assignment, and the first subframe's header.
struct FirstFrame {
    // Independent channels give their count less one; the three stereo forms give 8, 9 and 10.
    uint32_t channelAssignment;
    uint32_t subframeType;
    // Only tells that low zero bits were taken out, not how many.
    bool wastedBits;
};

// Reads at fixed offsets without checking the length, so the stream must hold 42 bytes of metadata
// and then a frame.
FirstFrame ReadFirstFrame(const std::vector<uint8_t>& flac) {
    constexpr size_t kFirstFrame = 42;
    const uint32_t sizeCode = flac[kFirstFrame + 2] >> 4;
    // Codes 6 and 7 put the block size after the frame number, in one or two bytes; a block of 300
    // needs two. The offset below also counts on a sample rate that adds no bytes there.
    const size_t extra = sizeCode == 6 ? 1 : sizeCode == 7 ? 2 : 0;
    // Sync and codes (4 bytes), frame number 0 (1), the size after it, the CRC-8 (1).
    const uint8_t subframe = flac[kFirstFrame + 4 + 1 + extra + 1];
    // The type is the six bits above the lowest: fixed order 2 is type 10, byte 0x14, or 0x15 with
    // wasted bits.
    return {uint32_t(flac[kFirstFrame + 3] >> 4), uint32_t(subframe >> 1 & 0x3F), (subframe & 1) != 0};
}

class FlacWriter : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacWriter, DecodesToTheSamplesWritten) {
    const FlacCase& c = GetParam();
    const FlacEncoding& e = c.encoding;
    // The tone is made narrower by the bits it is then shifted up: 13 bits shifted by 3 still fit
    // in 16.
    std::vector<int32_t> samples =
        writers::FlacToneSamples(e.channels, c.frames, uint8_t(e.bitsPerSample - c.lowZeroBits));
    // Shifted as unsigned because shifting a negative value left is undefined before C++20.
    for (int32_t& s : samples) s = int32_t(uint32_t(s) << c.lowZeroBits);
    const std::vector<uint8_t> flac = writers::MakeFlacStream(e, samples);

    // The stream is coded as asked, not stored verbatim in its place.
    const FirstFrame first = ReadFirstFrame(flac);
    // Adding the enumerator to 7 needs the stereo forms to count from 1 in the order left/side,
    // side/right, mid/side.
    const uint32_t stereo = e.stereo == FlacStereo::kIndependent ? e.channels - 1u : 7u + uint32_t(e.stereo);
    EXPECT_EQ(first.channelAssignment, stereo);
    // Fixed order 4 gives 12, and LPC order 8 gives 39.
    const uint32_t type = e.prediction == kNone    ? 1u
                          : e.prediction == kFixed ? 8u + e.order
                                                   : 32u + e.order - 1u;
    EXPECT_EQ(first.subframeType, type);
    EXPECT_EQ(first.wastedBits, c.lowZeroBits > 0);
    // Verbatim cases are left out: they would be compared with their own size and could not be
    // smaller.
    if (e.prediction != kNone) {
        FlacEncoding verbatim = e;
        verbatim.prediction = kNone;
        EXPECT_LT(flac.size(), writers::MakeFlacStream(verbatim, samples).size())
            << "no smaller than verbatim";
    }

    // The FLAC decoder's own sample format: no conversion stands between it and the test.
    ma_decoder_config config = ma_decoder_config_init(ma_format_s32, 0, 0);
    config.encodingFormat = ma_encoding_format_flac;
    ma_decoder decoder;
    // The decoder reads from flac without copying it, so the vector must outlive it.
    ASSERT_EQ(ma_decoder_init_memory(flac.data(), flac.size(), &config, &decoder), MA_SUCCESS);
    // The config's zeros for channels and rate keep the stream's own, so these values come from
    // the file and not from a conversion.
    EXPECT_EQ(decoder.outputChannels, e.channels);
    EXPECT_EQ(decoder.outputSampleRate, e.sampleRate);
    ma_uint64 length = 0;
    EXPECT_EQ(ma_decoder_get_length_in_pcm_frames(&decoder, &length), MA_SUCCESS);
    EXPECT_EQ(length, c.frames);
    // Room for one frame more than was written, so that a decoder giving too many is caught by the
    // count read and not by an overrun.
    std::vector<int32_t> decoded(samples.size() + e.channels);
    ma_uint64 read = 0;
    ma_decoder_read_pcm_frames(&decoder, decoded.data(), c.frames + 1, &read);
    // Comes before the assertion on the count, which would leave the function and skip it.
    ma_decoder_uninit(&decoder);
    ASSERT_EQ(read, c.frames);
    // The decoder gives samples scaled to 32 bits.
    const int unused = 32 - e.bitsPerSample;
    // Counts every mismatch but reports just the first, shifted back down to the scale of the
    // samples written.
    size_t wrong = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (decoded[i] != int32_t(uint32_t(samples[i]) << unused) && wrong++ == 0) {
            ADD_FAILURE() << "sample " << i << " decoded as " << (decoded[i] >> unused) << ", written as "
                          << samples[i];
        }
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Music, FlacWriter, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

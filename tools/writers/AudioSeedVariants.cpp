/*
 * Builds small and large audio files in memory and stores them as starting inputs for three fuzz
 * targets. Helpers make a tone, a chunk, a metadata block or a tag; the variant functions combine
 * these into named byte vectors, and WriteAudioSeeds uses each name as a file name in the target's
 * folder. The FLAC header variants start from one finished stream and overwrite bits in place, so
 * the offsets used here must match the layout that MakeFlac writes. Tones, junk and sizes all come
 * from fixed arguments.
 */
#include "tools/writers/AudioSeedVariants.h"

#include <iterator>
#include <string>
#include <string_view>

#include "base/LittleEndian.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace {

// One frame is 2 bytes per channel, so 300 stereo frames take 1200 bytes.
std::vector<uint8_t> Tone16(uint16_t channels, uint32_t frames) {
    return ToneSamples(16, channels, 44100, frames, 440, 0.4);
}

// Without sizeField the chunk carries no override; a value lets the header claim a size other than
// the real one.
WavChunk Data(const std::vector<uint8_t>& samples, std::optional<uint32_t> sizeField = std::nullopt) {
    return WavChunk{"data", samples, sizeField};
}

// The body is a repeated byte with no meaning, so a variant built on it tests how a reader treats
// the chunk's size and place, not its content.
WavChunk Filler(const char* id, size_t bytes, std::optional<uint32_t> sizeField = std::nullopt) {
    return WavChunk{id, std::vector<uint8_t>(bytes, 0x5a), sizeField};
}

// A format chunk of the extensible kind around an integer PCM format.
WavChunk ExtensibleFormat(uint16_t channels, uint16_t bits) {
    WavChunk chunk = WavFormatChunk(0xFFFE, channels, 44100, bits);
    // The extension is 22 bytes long: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // GUID. Mask 3 is front left and right, mask 4 front centre.
    AppendLe(chunk.body, 22, 2);
    AppendLe(chunk.body, bits, 2);
    AppendLe(chunk.body, channels == 2 ? 3 : 4, 4);
    // The PCM subformat GUID.
    for (uint8_t b :
         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71})
        chunk.body.push_back(b);
    return chunk;
}

// Writes count bits of value, most significant first, from bit offset of bytes.
void SetBits(std::vector<uint8_t>& bytes, size_t offset, int count, uint64_t value) {
    // Bits are numbered from the top of each byte: bit 10 is in byte 1 under mask 0x20. Zeros are
    // cleared as well as ones set, so the old value of the field does not show through.
    for (int i = 0; i < count; ++i) {
        const size_t bit = offset + size_t(i);
        const uint8_t mask = uint8_t(0x80 >> (bit % 8));
        if ((value >> (count - 1 - i)) & 1) {
            bytes[bit / 8] |= mask;
        } else {
            bytes[bit / 8] &= uint8_t(~mask);
        }
    }
}

// Bit offsets of the stream information fields in a stream that MakeFlac wrote.
constexpr size_t kMinBlockBit = 8 * 8, kMaxBlockBit = 10 * 8, kMinFrameBit = 12 * 8;
// These fields are packed without byte alignment: 20 bits of rate from bit 144, 3 of channels from
// 164, 5 of sample size from 167 and 36 of total samples from 172.
constexpr size_t kRateBit = 18 * 8, kChannelsBit = kRateBit + 20, kBitsBit = kChannelsBit + 3,
                 kTotalBit = kBitsBit + 5;
// The 4-byte marker, a 4-byte block header and 34 bytes of stream information come first, so
// frames start at byte 42 when no other block follows.
constexpr size_t kFirstFrame = 42;

// At 192 samples a block, 600 frames make three full blocks and a short one of 24.
std::vector<uint8_t> FlacTone() {
    return MakeFlac(2, 44100, 192, Tone16(2, 600));
}

// Only the stream information changes; the frames still hold the stereo 16-bit tone, so header and
// frames can contradict each other.
std::vector<uint8_t> FlacWith(size_t bit, int count, uint64_t value) {
    std::vector<uint8_t> flac = FlacTone();
    SetBits(flac, bit, count, value);
    return flac;
}

// The length is passed apart from the body so that a block can claim more than it holds. It is
// written as 24 bits, high byte first, after a byte whose top bit marks the last block.
void AppendFlacBlock(std::vector<uint8_t>& out, int type, bool last, const std::vector<uint8_t>& body,
                     uint32_t lengthField) {
    out.push_back(uint8_t((last ? 0x80 : 0) | type));
    out.insert(out.end(), {uint8_t(lengthField >> 16), uint8_t(lengthField >> 8), uint8_t(lengthField)});
    out.insert(out.end(), body.begin(), body.end());
}

// The stream information, then the given blocks (the last marked so), then the frames.
std::vector<uint8_t> FlacWithBlocks(const std::vector<std::pair<int, std::vector<uint8_t>>>& blocks,
                                    uint32_t lastLengthField = 0) {
    const std::vector<uint8_t> tone = FlacTone();
    std::vector<uint8_t> out(tone.begin(), tone.begin() + kFirstFrame);
    out[4] = 0;  // the stream information is no longer the last block
    for (size_t i = 0; i < blocks.size(); ++i) {
        const bool last = i + 1 == blocks.size();
        // A lastLengthField of 0 means the true length; any other value replaces the length of the
        // last block alone. With a claim of 0xFFFFFF over a 4-byte body, the block appears to run
        // through the frames and past the end.
        const uint32_t length = last && lastLengthField ? lastLengthField : uint32_t(blocks[i].second.size());
        AppendFlacBlock(out, blocks[i].first, last, blocks[i].second, length);
    }
    // The frames are copied unchanged, since only metadata was put in front of them.
    out.insert(out.end(), tone.begin() + kFirstFrame, tone.end());
    return out;
}

// points seek points a block apart, the last a placeholder.
std::vector<uint8_t> SeekTable(uint32_t points) {
    std::vector<uint8_t> body;
    body.reserve(size_t(points) * 18);
    for (uint32_t i = 0; i < points; ++i) {
        // With 3 points the sample numbers are 0, 192 and all ones, the value that marks a
        // placeholder.
        const uint64_t sample = i + 1 == points ? ~uint64_t(0) : uint64_t(i) * 192;
        for (int b = 7; b >= 0; --b) body.push_back(uint8_t(sample >> (8 * b)));
        // Every point has byte offset 0, so all of them lead to the first frame. With the 2-byte
        // sample count that follows, a point takes 18 bytes.
        for (int b = 0; b < 8; ++b) body.push_back(0);
        body.insert(body.end(), {0, 192});
    }
    return body;
}

// The lengths inside this block are little-endian, unlike the big-endian numbers in the rest of
// FLAC's metadata.
std::vector<uint8_t> VorbisComment() {
    std::vector<uint8_t> body;
    const std::string_view vendor = "yrra", comment = "TITLE=tone";
    AppendLe(body, vendor.size(), 4);
    body.insert(body.end(), vendor.begin(), vendor.end());
    AppendLe(body, 1, 4);
    AppendLe(body, comment.size(), 4);
    body.insert(body.end(), comment.begin(), comment.end());
    return body;
}

// An ID3v2 tag with one text frame; with a footer when footer is set (version 4 only).
std::vector<uint8_t> Id3Tag(bool footer) {
    // The leading byte 3 marks the text as UTF-8. It counts towards the frame's size, which is
    // therefore 5.
    const std::string_view text = "\x03tone";
    std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, uint8_t(text.size()), 0, 0};
    frame.insert(frame.end(), text.begin(), text.end());
    frame.resize(frame.size() + 21, 0);  // padding
    const uint32_t size = uint32_t(frame.size());
    // Tag sizes use seven bits a byte, so that no size byte looks like an MPEG sync. Here 10 bytes
    // of frame header, 5 of text and 21 of padding give 36, stored as 0, 0, 0, 36.
    const uint8_t sizeBytes[4] = {uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
                                  uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F)};
    // Header and footer differ only in their three letters. The size in both leaves out the header
    // and the footer themselves.
    const auto header = [&](const char* id) {
        std::vector<uint8_t> out(id, id + 3);
        out.insert(out.end(), {uint8_t(footer ? 4 : 3), 0, uint8_t(footer ? 0x10 : 0)});
        out.insert(out.end(), std::begin(sizeBytes), std::end(sizeBytes));
        return out;
    };
    std::vector<uint8_t> tag = header("ID3");
    tag.reserve(tag.size() + frame.size() + 10);
    for (uint8_t b : frame) tag.push_back(b);
    if (footer) {
        for (uint8_t b : header("3DI")) tag.push_back(b);
    }
    return tag;
}

// A partition order of 2 splits each block's residual into four parts. Blocks that are very short
// or have a high predictor order pass a smaller one, because the predictor's warm-up samples come
// out of the first part.
FlacEncoding Coded(uint16_t channels, uint8_t bits, uint16_t blockSize, FlacPrediction prediction,
                   uint8_t order, uint8_t partitionOrder = 2) {
    FlacEncoding e = FlacCoding(channels, bits, blockSize, prediction, order);
    e.partitionOrder = partitionOrder;
    return e;
}

std::vector<uint8_t> FlacCoded(FlacEncoding e, uint32_t frames = 600, int lowZeroBits = 0) {
    // With lowZeroBits the tone is made that much narrower and then shifted up: 16 bits with 4 low
    // zeros starts as a 12-bit tone, so every sample still fits its declared size.
    std::vector<int32_t> samples =
        FlacToneSamples(e.channels, frames, uint8_t(e.bitsPerSample - lowZeroBits));
    // Shifting as unsigned keeps negative samples well defined; the cast back restores the sign.
    for (int32_t& s : samples) s = int32_t(uint32_t(s) << lowZeroBits);
    return MakeFlacStream(e, samples);
}

// Every coding of the frames the writer offers: each predictor, residual
// coding, sample size, channel count, stereo mode and block size.
std::vector<AudioVariant> FlacCodingVariants() {
    constexpr FlacPrediction kFixed = FlacPrediction::kFixed, kLpc = FlacPrediction::kLpc;
    std::vector<AudioVariant> out;
    // Orders 0 to 4 are all the fixed predictors FLAC has.
    for (uint8_t order = 0; order <= 4; ++order)
        out.push_back(
            {"flac-fixed-order-" + std::to_string(order), FlacCoded(Coded(2, 16, 192, kFixed, order))});
    // The variable e is reused below. Assigning a new Coded result resets every setting, while
    // changing a single member carries the earlier ones over.
    FlacEncoding e = Coded(2, 16, 576, kLpc, 8);
    e.stereo = FlacStereo::kMidSide;
    out.push_back({"flac-lpc-order-8-mid-side", FlacCoded(e)});
    out.push_back({"flac-lpc-order-1", FlacCoded(Coded(1, 16, 192, kLpc, 1))});
    // Order 32 is the highest FLAC allows. The 1300 frames leave 148 after the first block, still
    // more than the 32 warm-up samples.
    e = Coded(1, 16, 1152, kLpc, 32, 0);
    e.lpcPrecision = 15;
    out.push_back({"flac-lpc-order-32", FlacCoded(e, 1300)});
    // Sums that need 64 bits in the decoder, and Rice parameters past 14.
    e = Coded(2, 24, 576, kLpc, 12, 3);
    e.lpcPrecision = 15;
    e.fiveBitParameters = true;
    out.push_back({"flac-lpc-24-bit-five-bit-parameters", FlacCoded(e)});
    out.push_back({"flac-fixed-24-bit-four-bit-parameters", FlacCoded(Coded(1, 24, 576, kFixed, 0, 1))});
    // The mode's number becomes part of the name, which keeps the three files from overwriting one
    // another.
    for (FlacStereo stereo : {FlacStereo::kLeftSide, FlacStereo::kSideRight, FlacStereo::kMidSide}) {
        e = Coded(2, 8, 256, kFixed, 2);
        e.stereo = stereo;
        out.push_back({"flac-8-bit-stereo-" + std::to_string(int(stereo)), FlacCoded(e)});
    }
    out.push_back({"flac-3-channels", FlacCoded(Coded(3, 16, 192, kLpc, 4))});
    out.push_back({"flac-6-channels-24-bit", FlacCoded(Coded(6, 24, 192, kFixed, 3))});
    out.push_back({"flac-8-channels-8-bit", FlacCoded(Coded(8, 8, 192, kLpc, 2))});
    // Partition order 8 gives 256 parts of 16 samples in a 4096-sample block; the remaining 104
    // frames test a short last block.
    out.push_back({"flac-256-partitions", FlacCoded(Coded(1, 16, 4096, kFixed, 2, 8), 4200)});
    e = Coded(2, 16, 576, kFixed, 2, 3);
    e.escapeOddPartitions = true;
    out.push_back({"flac-escaped-partitions", FlacCoded(e)});
    // Continues from the previous encoding, so escaped partitions stay on and are now combined
    // with five-bit parameters and LPC.
    e.fiveBitParameters = true;
    e.prediction = kLpc;
    out.push_back({"flac-escaped-partitions-five-bit-parameters", FlacCoded(e)});
    out.push_back({"flac-wasted-bits", FlacCoded(Coded(2, 16, 192, kLpc, 4), 600, 4)});
    // The 100 frames make six blocks of 16 and a last one of 4, no longer than the predictor order
    // of 4.
    out.push_back({"flac-block-of-16", FlacCoded(Coded(1, 16, 16, kFixed, 4, 0), 100)});
    // The block size is the largest a 16-bit field can hold; 100 more frames force a second, short
    // block.
    out.push_back({"flac-block-of-65535", FlacCoded(Coded(1, 8, 65535, kLpc, 8, 4), 65635)});
    return out;
}

// Bytes of a fixed pseudo-random sequence.
std::vector<uint8_t> Junk(size_t count) {
    std::vector<uint8_t> out(count);
    // A xorshift generator needs a non-zero start, as zero would repeat for ever. The fixed start
    // makes each run write the same bytes.
    uint32_t state = 2463534242u;
    for (uint8_t& b : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = uint8_t(state >> 24);
    }
    return out;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Metadata type 3 is the seek table. It is the only added block, so it carries the last-block
// mark.
std::vector<uint8_t> FlacWithSeekTable(uint32_t points) {
    return FlacWithBlocks({{3, SeekTable(points)}});
}

WavChunk FactChunk(uint32_t sampleCount) {
    WavChunk chunk{"fact", {}};
    AppendLe(chunk.body, sampleCount, 4);
    return chunk;
}

WavChunk ListInfoChunk(size_t textLength) {
    WavChunk chunk{"LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M'}};
    // The entry's size field gives the text without its pad byte. For 5 letters the body is 8 + 4
    // + 5 + 1 = 18 bytes, for 4 letters 16.
    AppendLe(chunk.body, textLength, 4);
    for (size_t i = 0; i < textLength; ++i) chunk.body.push_back(uint8_t('a' + i % 26));
    if (textLength & 1) chunk.body.push_back(0);
    return chunk;
}

WavChunk SamplerChunk(uint32_t loops, uint32_t countField) {
    WavChunk chunk{"smpl", {}};
    // Nine 4-byte values come before the loops, the eighth being the loop count. It is independent
    // of the loops written, so a chunk with one loop can claim a huge number.
    for (uint32_t value : {0u, 0u, 22676u, 60u, 0u, 0u, 0u, countField, 0u}) AppendLe(chunk.body, value, 4);
    for (uint32_t i = 0; i < loops; ++i) {
        // Each loop takes 24 bytes; loop 1 runs from sample 100 to 150.
        for (uint32_t value : {i, 0u, 100u * i, 100u * i + 50u, 0u, 0u}) AppendLe(chunk.body, value, 4);
    }
    return chunk;
}

WavChunk CueChunk(uint32_t points) {
    WavChunk chunk{"cue ", {}};
    AppendLe(chunk.body, points, 4);
    for (uint32_t i = 0; i < points; ++i) {
        // A cue point takes 24 bytes, with ids counted from 1 and positions 100 samples apart.
        for (uint32_t value : {i + 1, 100u * i}) AppendLe(chunk.body, value, 4);
        chunk.body.insert(chunk.body.end(), {'d', 'a', 't', 'a'});
        for (uint32_t value : {0u, 0u, 100u * i}) AppendLe(chunk.body, value, 4);
    }
    return chunk;
}

// Where a variant reuses the shared format and samples, the difference lies in the chunks around
// them, their order or their size fields.
std::vector<AudioVariant> WavVariants() {
    const WavChunk format = WavFormatChunk(1, 2, 44100, 16);
    const std::vector<uint8_t> samples = Tone16(2, 300);
    // Must equal the frame count given to Tone16 above, because the fact chunks announce it.
    const uint32_t frames = 300;
    return {
        {"wav-fact-list-smpl-cue", MakeWav({format, FactChunk(frames), ListInfoChunk(5), SamplerChunk(2, 2),
                                            CueChunk(2), Data(samples)})},
        {"wav-chunks-after-data",
         MakeWav({format, Data(samples), ListInfoChunk(4), SamplerChunk(1, 1), CueChunk(1)})},
        {"wav-fact-size-zero", MakeWav({Filler("fact", 0), format, Data(samples)})},
        {"wav-fact-size-odd", MakeWav({Filler("fact", 5), format, Data(samples)})},
        {"wav-chunk-size-zero", MakeWav({Filler("junk", 0), format, Data(samples)})},
        {"wav-odd-chunk-padded", MakeWav({format, Filler("LIST", 7), Data(samples)})},
        {"wav-odd-size-unpadded", MakeWav({format, Filler("LIST", 4, 5), Data(samples)})},
        {"wav-chunk-past-end", MakeWav({Filler("LIST", 16, 0xFFFFFFF0u), format, Data(samples)})},
        {"wav-data-past-end", MakeWav({format, Data(samples, uint32_t(samples.size()) + 100000)})},
        {"wav-data-size-unknown", MakeWav({format, Data(samples, 0xFFFFFFFFu)})},
        {"wav-smpl-loop-count-huge", MakeWav({format, SamplerChunk(1, 0x0AAAAAABu), Data(samples)})},
        {"wav-fmt-extensible", MakeWav({ExtensibleFormat(2, 16), Data(samples)})},
        {"wav-fmt-short", MakeWav({Filler("fmt ", 14), Data(samples)})},
        {"wav-8-bit-mono",
         MakeWav({WavFormatChunk(1, 1, 22050, 8), Data(ToneSamples(8, 1, 22050, 300, 440, 0.4))})},
        {"wav-24-bit", MakeWav({WavFormatChunk(1, 1, 44100, 24), Data(std::vector<uint8_t>(900, 0x20))})},
        {"wav-float", MakeWav({WavFormatChunk(3, 1, 44100, 32), Data(std::vector<uint8_t>(1200, 0x3c))})},
        {"wav-a-law", MakeWav({WavFormatChunk(6, 1, 8000, 8), Data(std::vector<uint8_t>(400, 0x55))})},
        {"wav-mu-law", MakeWav({WavFormatChunk(7, 1, 8000, 8), Data(std::vector<uint8_t>(400, 0x7f))})},
        {"w64-tone", MakeW64({format, FactChunk(frames), Data(samples)})},
        {"w64-chunk-shorter-than-header", MakeW64({Filler("junk", 0, 0), format, Data(samples)})},
        {"rf64-tone", MakeRf64({format, Data(samples)})},
    };
}

std::vector<AudioVariant> FlacVariants() {
    std::vector<AudioVariant> out = FlacCodingVariants();
    // A field may span two values: 0x10000010 over 32 bits sets the smallest block to 4096 and the
    // largest to 16. Channels and sample size are stored less one, so 7 means eight channels and 3
    // means four bits.
    std::vector<AudioVariant> fields = {
        {"flac-block-sizes-zero", FlacWith(kMinBlockBit, 32, 0)},
        {"flac-min-block-above-max", FlacWith(kMinBlockBit, 32, 0x10000010)},
        {"flac-frame-sizes", FlacWith(kMinFrameBit, 48, 0x000001FFFFFF)},
        {"flac-max-block-one", FlacWith(kMaxBlockBit, 16, 1)},
        {"flac-rate-past-range", FlacWith(kRateBit, 20, 0xFFFFF)},
        {"flac-rate-zero", FlacWith(kRateBit, 20, 0)},
        {"flac-eight-channels", FlacWith(kChannelsBit, 3, 7)},
        {"flac-four-bits", FlacWith(kBitsBit, 5, 3)},
        {"flac-32-bits", FlacWith(kBitsBit, 5, 31)},
        {"flac-length-unknown", FlacWith(kTotalBit, 36, 0)},
        {"flac-length-huge", FlacWith(kTotalBit, 36, 0xFFFFFFFFFull)},
        {"flac-seek-table-comment-padding",
         FlacWithBlocks({{3, SeekTable(3)}, {4, VorbisComment()}, {1, std::vector<uint8_t>(10, 0)}})},
        {"flac-application-block", FlacWithBlocks({{2, {'y', 'r', 'r', 'a', 1, 2, 3, 4}}})},
        {"flac-block-past-end", FlacWithBlocks({{1, std::vector<uint8_t>(4, 0)}}, 0xFFFFFF)},
        {"flac-after-id3", Joined(Id3Tag(false), FlacTone())},
    };
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

std::vector<AudioVariant> Mp3Variants() {
    std::vector<uint8_t> free = MakeMp3Tone(12, 12, 206);
    // The bitrate index is the upper half of a frame's third byte, and 0 there means free format.
    // The step of 96 must match the frame length of this tone, or other bytes would be altered.
    for (size_t frame = 0; frame < free.size(); frame += 96) free[frame + 2] &= 0x0F;  // bitrate index 0
    return {
        {"mp3-free-bitrate", free},
        {"mp1-layer-1", MakeMpegLayer12(1, 12)},
        {"mp2-layer-2", MakeMpegLayer12(2, 12)},
        {"mp3-after-id3", Joined(Id3Tag(false), MakeMp3Tone(6, 12, 206))},
        {"mp3-after-id3-footer", Joined(Id3Tag(true), MakeMp3Tone(6, 12, 206))},
        {"mp3-tail-of-junk", Joined(MakeMp3Tone(6, 12, 206), Junk(3000))},
    };
}

std::vector<AudioVariant> MusicStallVariants() {
    // With the byte that names the track, the fuzz script's longest input.
    constexpr size_t kLong = (4 << 20) - 1;
    std::vector<uint8_t> endless = FlacTone();
    // Cutting at byte 42 removes every frame. Once padded, each four zero bytes read as another
    // empty block that is not the last.
    endless.resize(kFirstFrame);
    endless[4] = 0;  // the stream information is not the last block
    const std::vector<uint8_t> mp3 = MakeMp3Tone(6, 12, 206);
    // Takes its input by value, so the short originals stay usable for the other entries.
    const auto zeros = [](std::vector<uint8_t> bytes) {
        bytes.resize(kLong, 0);
        return bytes;
    };
    // Byte-wise readers: blocks whose MS ADPCM predictor is one of the table's.
    std::vector<uint8_t> adpcm(kLong - 128, 0x17);
    // The same body also serves the IMA track below, whose 1024-byte blocks start on multiples of
    // 512 too.
    for (size_t at = 0; at < adpcm.size(); at += 512) adpcm[at] = 0;
    // A stereo frame takes 4 bytes, and 64 bytes are held back for the headers, so the file stays
    // within kLong.
    std::vector<uint8_t> unknownSize =
        MakeWav({WavFormatChunk(1, 2, 44100, 16), Data(Tone16(2, uint32_t((kLong - 64) / 4)), 0xFFFFFFFFu)});
    // The seek table gets (4194303 - 4096) / 18 = 232789 points, or 4190202 bytes, leaving room
    // for the stream information and the tone.
    return {
        {"stall-flac-metadata-never-ends", zeros(endless)},
        {"stall-flac-tail-of-zeros", zeros(FlacTone())},
        {"stall-flac-seek-table-of-4-mib", FlacWithSeekTable(uint32_t((kLong - 4096) / 18))},
        {"stall-mp3-tail-of-zeros", zeros(mp3)},
        {"stall-mp3-header-then-zeros", zeros({mp3.begin(), mp3.begin() + 4})},
        {"stall-mp3-free-format-junk-then-tone", Joined(MakeMp3FreeFormatJunk(kLong - mp3.size()), mp3)},
        {"stall-wav-ms-adpcm", MakeMsAdpcmWav(44100, 512, adpcm)},
        {"stall-wav-ima-adpcm", MakeImaAdpcmWav(2, 44100, 1024, adpcm)},
        {"stall-wav-data-size-unknown", unknownSize},
    };
}

void WriteAudioSeeds(const std::filesystem::path& folder) {
    const auto write = [&](const char* target, const std::string& name, uint8_t first, bool prefixed,
                           const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> out;
        // The selector byte belongs to the fuzz input, not to the audio file, whose own bytes
        // start right after it.
        if (prefixed) out.push_back(first);
        out.insert(out.end(), bytes.begin(), bytes.end());
        WriteFileBytes(folder / target / name, out.data(), out.size());
    };
    // The music target's first byte names the track and so its file's extension.
    for (const AudioVariant& v : FlacVariants()) write("fuzz_music", v.name, 0, true, v.bytes);
    for (const AudioVariant& v : Mp3Variants()) write("fuzz_music", v.name, 1, true, v.bytes);
    // The stall list mixes formats, so the selector is taken from the name: 0 for flac, 2 for wav,
    // otherwise 1. A new entry must carry its format in its name.
    for (const AudioVariant& v : MusicStallVariants())
        write("fuzz_music", v.name,
              v.name.find("flac") != std::string::npos  ? 0
              : v.name.find("wav") != std::string::npos ? 2
                                                        : 1,
              true, v.bytes);
    // The lowest two bits go through 0, 1, 2, 3 and start again, giving neighbouring variants
    // different settings.
    uint8_t bits = 0;
    for (const AudioVariant& v : WavVariants()) {
        write("fuzz_music", v.name, 2, true, v.bytes);
        // Written without a selector, so the 0 passed here is unused.
        write("fuzz_sounds", v.name, 0, false, v.bytes);
        // Held in memory or read at the play, a background sound or not, in turn.
        write("fuzz_sound_bodies", v.name, bits++ & 3, true, v.bytes);
    }
}

}  // namespace writers

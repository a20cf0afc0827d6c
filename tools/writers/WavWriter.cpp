/*
 * Builds complete sound files in memory from lists of chunks, in three container formats, along
 * with raw test samples and the text of a sound list. The container functions append headers and
 * bodies to one byte vector, leave room for the sizes that cover the whole file, and patch them in
 * once the length is known. The PCM and ADPCM functions prepare a format chunk and a data chunk
 * and hand both to MakeWav.
 */
#include "tools/writers/WavWriter.h"

#include <cmath>
#include <iterator>

#include "base/LittleEndian.h"

namespace writers {

// Each id must hold at least four characters, because exactly four are copied. A sizeField changes
// just the header: the whole body is still written and the padding follows its real length, so a
// file can declare a size that does not match its contents.
std::vector<uint8_t> MakeWav(const std::vector<WavChunk>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const WavChunk& chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.begin() + 4);
        AppendLe(out, chunk.sizeField.value_or(uint32_t(chunk.body.size())), 4);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) out.push_back(0);
    }
    // The size leaves out the first eight bytes but counts "WAVE" and the pad bytes. One chunk
    // with a 3-byte body gives 12 + 8 + 3 + 1 = 24 bytes and a size of 16.
    const uint32_t riffSize = uint32_t(out.size() - 8);
    StoreLe32(out, 4, riffSize);
    return out;
}

namespace {

// The four characters of a chunk name followed by the GUID tail every Wave64
// name but "riff" shares.
void AppendW64Guid(std::vector<uint8_t>& out, const std::string& id) {
    static constexpr uint8_t kRiffTail[] = {0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6,
                                            0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00};
    static constexpr uint8_t kTail[] = {0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1,
                                        0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a};
    out.insert(out.end(), id.begin(), id.begin() + 4);
    if (id == "riff") {
        out.insert(out.end(), std::begin(kRiffTail), std::end(kRiffTail));
    } else {
        out.insert(out.end(), std::begin(kTail), std::end(kTail));
    }
}

}  // namespace

std::vector<uint8_t> MakeW64(const std::vector<WavChunk>& chunks) {
    std::vector<uint8_t> out;
    AppendW64Guid(out, "riff");
    // Placeholder at offset 16, right after the GUID, patched at the end.
    AppendLe(out, 0, 8);
    AppendW64Guid(out, "wave");
    for (const WavChunk& chunk : chunks) {
        AppendW64Guid(out, chunk.id);
        // A given sizeField is written as it stands, without the 24 header bytes added.
        AppendLe(out, chunk.sizeField ? uint64_t(*chunk.sizeField) : 24 + uint64_t(chunk.body.size()), 8);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        // The padding is not counted in the chunk's size. A first chunk with a 5-byte body records
        // 29, while the file grows from 69 to 72 bytes.
        out.resize((out.size() + 7) & ~size_t(7), 0);
    }
    StoreLe(out, 16, out.size(), 8);
    return out;
}

std::vector<uint8_t> MakeRf64(const std::vector<WavChunk>& chunks) {
    std::vector<uint8_t> out = {'R', 'F', '6', '4', 0xff, 0xff, 0xff, 0xff, 'W', 'A', 'V', 'E'};
    // Offset of the ds64 body, 20, where the two 64-bit sizes are patched below. The other 12 of
    // its 28 bytes, the sample count and table length, stay zero.
    const size_t ds64 = out.size() + 8;
    out.insert(out.end(), {'d', 's', '6', '4', 28, 0, 0, 0});
    out.resize(out.size() + 28, 0);
    uint64_t dataSize = 0;
    for (const WavChunk& chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.begin() + 4);
        const bool data = chunk.id == "data";
        if (data) dataSize = chunk.body.size();
        // The marker overrides a sizeField on the data chunk. With several data chunks, ds64 keeps
        // the size of the last.
        AppendLe(out, data ? 0xFFFFFFFFu : chunk.sizeField.value_or(uint32_t(chunk.body.size())), 4);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) out.push_back(0);
    }
    const uint64_t riffSize = out.size() - 8;
    StoreLe(out, ds64, riffSize, 8);
    StoreLe(out, ds64 + 8, dataSize, 8);
    return out;
}

WavChunk WavFormatChunk(uint16_t formatTag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample) {
    WavChunk chunk{"fmt ", {}};
    // Bits round up to whole bytes per sample, so 12-bit stereo gives 2 * 2 = 4 bytes per frame.
    const uint32_t blockAlign = uint32_t(channels) * ((bitsPerSample + 7u) / 8u);
    AppendLe(chunk.body, formatTag, 2);
    AppendLe(chunk.body, channels, 2);
    AppendLe(chunk.body, sampleRate, 4);
    AppendLe(chunk.body, sampleRate * blockAlign, 4);
    AppendLe(chunk.body, blockAlign, 2);
    AppendLe(chunk.body, bitsPerSample, 2);
    return chunk;
}

std::vector<uint8_t> MakePcmWav(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                                const std::vector<uint8_t>& samples) {
    return MakeWav({WavFormatChunk(1, channels, sampleRate, bitsPerSample), WavChunk{"data", samples}});
}

std::vector<uint8_t> MakeMsAdpcmWav(uint32_t sampleRate, uint16_t blockAlign,
                                    const std::vector<uint8_t>& data) {
    static constexpr int16_t kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                    {240, 0}, {460, -208}, {392, -232}};
    // The block header itself carries two samples and each later byte two more: 256 bytes give 249
    // * 2 + 2 = 500 frames. blockAlign must be at least 7.
    const uint32_t framesPerBlock = (blockAlign - 7u) * 2u + 2u;
    WavChunk format{"fmt ", {}};
    AppendLe(format.body, 2, 2);
    AppendLe(format.body, 1, 2);
    AppendLe(format.body, sampleRate, 4);
    AppendLe(format.body, uint64_t(sampleRate) * blockAlign / framesPerBlock, 4);
    AppendLe(format.body, blockAlign, 2);
    AppendLe(format.body, 4, 2);
    // 2 bytes of frames per block, 2 of pair count and 7 pairs of 4 bytes make 32.
    AppendLe(format.body, 32, 2);  // the extension's size
    AppendLe(format.body, framesPerBlock, 2);
    AppendLe(format.body, 7, 2);
    for (const auto& pair : kCoefficients)
        for (int16_t c : pair) AppendLe(format.body, uint16_t(c), 2);
    return MakeWav({format, WavChunk{"data", data}});
}

std::vector<uint8_t> MakeImaAdpcmWav(uint16_t channels, uint32_t sampleRate, uint16_t blockAlign,
                                     const std::vector<uint8_t>& data) {
    // Each channel's header holds one sample, and the nibbles are shared among the channels: a
    // 2048-byte stereo block gives 2040 * 2 / 2 + 1 = 2041 frames. channels must not be zero.
    const uint32_t framesPerBlock = (blockAlign - 4u * channels) * 2u / channels + 1u;
    WavChunk format = WavFormatChunk(0x11, channels, sampleRate, 4);
    std::vector<uint8_t>& body = format.body;
    // Keeps the tag, channel count and sample rate. The byte rate and block size after them were
    // worked out for PCM and are replaced with the block-based values.
    body.resize(8);
    AppendLe(body, uint64_t(sampleRate) * blockAlign / framesPerBlock, 4);
    AppendLe(body, blockAlign, 2);
    AppendLe(body, 4, 2);
    AppendLe(body, 2, 2);  // the extension's size
    AppendLe(body, framesPerBlock, 2);
    return MakeWav({format, WavChunk{"data", data}});
}

std::vector<uint8_t> ToneSamples(uint16_t bitsPerSample, uint16_t channels, uint32_t sampleRate,
                                 uint32_t frames, double frequency, double amplitude) {
    constexpr double kTwoPi = 6.283185307179586;
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
        const double s = amplitude * std::sin(kTwoPi * frequency * i / sampleRate);
        for (uint16_t c = 0; c < channels; ++c) {
            if (bitsPerSample == 8) {
                // Silence is 128 in unsigned 8-bit samples, and full scale spans 1 to 255. An
                // amplitude above 1 would leave the range of either sample type.
                out.push_back(uint8_t(std::lround(128.0 + 127.0 * s)));
            } else {
                AppendLe(out, uint16_t(int16_t(std::lround(32767.0 * s))), 2);
            }
        }
    }
    return out;
}

std::vector<uint8_t> ConstantSamples16(uint16_t channels, uint32_t frames, int16_t value) {
    std::vector<uint8_t> out;
    out.reserve(size_t(frames) * channels * 2);
    for (uint32_t i = 0; i < frames * channels; ++i) AppendLe(out, uint16_t(value), 2);
    return out;
}

std::string MakeSoundList(const std::vector<SoundListLine>& sounds) {
    // The count comes from the list itself, so an empty list still yields "0 sounds" and a line
    // end.
    std::string text = std::to_string(sounds.size()) + " sounds\r\n";
    for (const SoundListLine& s : sounds) {
        text += s.name + " " + std::to_string(s.length) + " " + std::to_string(s.group) + " " +
                std::to_string(s.preload) + "\r\n";
    }
    return text;
}

}  // namespace writers

#include "tools/writers/WavWriter.h"

#include <cmath>

#include "base/LittleEndian.h"

namespace writers {

std::vector<uint8_t> MakeWav(const std::vector<WavChunk>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const WavChunk& chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.begin() + 4);
        AppendLe(out, uint32_t(chunk.body.size()), 4);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) out.push_back(0);
    }
    const uint32_t riffSize = uint32_t(out.size() - 8);
    StoreLe32(out, 4, riffSize);
    return out;
}

WavChunk WavFormatChunk(uint16_t formatTag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample) {
    WavChunk chunk{"fmt ", {}};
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
    const uint32_t framesPerBlock = (blockAlign - 7u) * 2u + 2u;
    WavChunk format{"fmt ", {}};
    AppendLe(format.body, 2, 2);
    AppendLe(format.body, 1, 2);
    AppendLe(format.body, sampleRate, 4);
    AppendLe(format.body, uint64_t(sampleRate) * blockAlign / framesPerBlock, 4);
    AppendLe(format.body, blockAlign, 2);
    AppendLe(format.body, 4, 2);
    AppendLe(format.body, 32, 2);  // the extension's size
    AppendLe(format.body, framesPerBlock, 2);
    AppendLe(format.body, 7, 2);
    for (const auto& pair : kCoefficients)
        for (int16_t c : pair) AppendLe(format.body, uint16_t(c), 2);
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
    std::string text = std::to_string(sounds.size()) + " sounds\r\n";
    for (const SoundListLine& s : sounds) {
        text += s.name + " " + std::to_string(s.length) + " " + std::to_string(s.group) + " " +
                std::to_string(s.preload) + "\r\n";
    }
    return text;
}

}  // namespace writers

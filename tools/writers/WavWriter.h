#pragma once
// Writers of sound effect files (RIFF WAV) and of the sound list, for tests and
// the sample installation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writers {

struct WavChunk {
    std::string id;  // four characters
    std::vector<uint8_t> body;
    // The size written in the chunk's header when it is not the body's.
    std::optional<uint32_t> sizeField = std::nullopt;
};

// "RIFF", size, "WAVE", then each chunk with its size and a pad byte after an odd body.
std::vector<uint8_t> MakeWav(const std::vector<WavChunk>& chunks);
// The same chunks in a Wave64 file: GUIDs for the names, 64-bit sizes that
// count the 24-byte chunk header, bodies padded to 8 bytes.
std::vector<uint8_t> MakeW64(const std::vector<WavChunk>& chunks);
// The same chunks in an RF64 file: the 32-bit sizes of the file and of the
// data chunk are 0xFFFFFFFF and the real ones are in a "ds64" chunk first.
std::vector<uint8_t> MakeRf64(const std::vector<WavChunk>& chunks);
WavChunk WavFormatChunk(uint16_t formatTag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample);
// The usual two chunks: integer PCM format, then the samples.
std::vector<uint8_t> MakePcmWav(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                                const std::vector<uint8_t>& samples);

// A mono MS ADPCM WAV: the format chunk with the standard coefficient table,
// then data as it is given (blocks of blockAlign bytes, each a 7-byte header
// followed by the nibbles).
std::vector<uint8_t> MakeMsAdpcmWav(uint32_t sampleRate, uint16_t blockAlign,
                                    const std::vector<uint8_t>& data);
// An IMA ADPCM WAV of one or two channels, laid out the same way (each block
// a 4-byte header per channel followed by the nibbles).
std::vector<uint8_t> MakeImaAdpcmWav(uint16_t channels, uint32_t sampleRate, uint16_t blockAlign,
                                     const std::vector<uint8_t>& data);

// Interleaved samples of a sine tone (8-bit unsigned or 16-bit signed); the
// amplitude is a fraction of full scale.
std::vector<uint8_t> ToneSamples(uint16_t bitsPerSample, uint16_t channels, uint32_t sampleRate,
                                 uint32_t frames, double frequency, double amplitude);
// frames of one constant 16-bit value on every channel.
std::vector<uint8_t> ConstantSamples16(uint16_t channels, uint32_t frames, int16_t value);

struct SoundListLine {
    std::string name;
    int length;
    int group;
    int preload;
};
// A sound list: its header line, then one line per sound, CR LF.
std::string MakeSoundList(const std::vector<SoundListLine>& sounds);

}  // namespace writers

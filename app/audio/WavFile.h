#pragma once
// The WAV reader for sound effects: the header walk that finds the format and
// the sample data, and the read of the sample bytes.
#include <cstddef>
#include <cstdint>

struct WavInfo {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
};

enum WavStatus : int {
    kWavOk = 0,
    kWavMissing = 1,   // the file does not exist (worth looking for again)
    kWavUnusable = 2,  // not a WAV this program can play
    kWavTooWide = 3,   // its format takes more than kMaxSoundBytesPerSecond (kSoundTooWide)
};

// The most a sound may take each second, a music track or an effect: 8
// channels of 64-bit samples at 384 kHz, in samples and in bytes as stored.
// A decoder reads and converts whatever a header asks for: 254 channels of
// 8-bit samples at 384 kHz cost the process half a core as they played, and
// 64 of them, no more bytes than the bound, twice what 8 channels of 64-bit
// samples cost. An effect of 254 channels of 16-bit samples at 384 kHz mixed
// a second and a half of sound in 3.7 s.
inline constexpr uint64_t kMaxSoundSamplesPerSecond = 8 * 384000;
inline constexpr uint64_t kMaxSoundBytesPerSecond = 8 * kMaxSoundSamplesPerSecond;
// Why a sound past them is refused, after "it".
inline constexpr const char* kSoundTooWide =
    "its channels, sample size and rate take more than 8 channels of 64-bit samples at 384 kHz "
    "(3,072,000 samples and 24,576,000 bytes a second)";
// Whether a sound of this form is past either bound.
inline constexpr bool WiderThanSound(uint64_t channels, uint64_t bytesPerSample, uint64_t sampleRate) {
    return channels * sampleRate > kMaxSoundSamplesPerSecond ||
           channels * bytesPerSample * sampleRate > kMaxSoundBytesPerSecond;
}

// Random access to the bytes of one file, so that the header walk runs on a
// file and on memory alike.
class WavByteSource {
public:
    virtual ~WavByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly count bytes at offset; false on any shortfall.
    virtual bool ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

// A bounded walk of at most 64 chunks from offset 12. A "data" chunk that
// claims more bytes than the file holds is refused, so that no caller ever
// allocates for a size that a damaged header made up; so is a format past
// the bound every sound has (kWavTooWide).
int ParseWavInfo(WavByteSource& source, WavInfo& info);

// Status 1 when the file cannot be opened. The path is in the program's
// backslash form.
int ReadWavInfo(const char* path, WavInfo& info);

// Reads exactly size bytes at offset of the file into buffer.
bool ReadWavData(const char* path, uint32_t offset, uint32_t size, void* buffer);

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
};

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
// allocates for a size that a damaged header made up.
int ParseWavInfo(WavByteSource& source, WavInfo& info);

// Status 1 when the file cannot be opened. The path is in the program's
// backslash form.
int ReadWavInfo(const char* path, WavInfo& info);

// Reads exactly size bytes at offset of the file into buffer.
bool ReadWavData(const char* path, uint32_t offset, uint32_t size, void* buffer);

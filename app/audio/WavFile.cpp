/*
 * Finds the format and the sample bytes of a RIFF/WAVE file without reading the samples.
 * ReadWavInfo wraps an open stream in a byte source for ParseWavInfo, which hops from chunk header
 * to chunk header until it has seen both a format and a data chunk, in either order. ReadWavData
 * opens the file anew to fetch a byte range.
 */
#include "app/audio/WavFile.h"

#include <cstring>

#include "app/core/FileStream.h"
#include "base/BoundedReader.h"

namespace {

constexpr int kMaxChunks = 64;
constexpr uint64_t kFirstChunk = 12;
constexpr uint16_t kFormatIntegerPcm = 1;

class FileByteSource : public WavByteSource {
public:
    explicit FileByteSource(FileStream& file) : m_file(file) {
        const int64_t end = m_file.Seek(0, FileStream::kFromEnd);
        // A failed seek counts as an empty file, so the header read in ParseWavInfo then fails.
        m_size = end > 0 ? uint64_t(end) : 0;
    }
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override {
        // Testing the offset first keeps the subtraction from wrapping: of 100 bytes, 8 at offset
        // 96 are refused, as only 4 remain.
        if (offset > m_size || count > m_size - offset) return false;
        if (m_file.Seek(int64_t(offset), FileStream::kFromStart) != int64_t(offset)) return false;
        return m_file.Read(out, count) == count;
    }

private:
    FileStream& m_file;
    uint64_t m_size = 0;
};

}  // namespace

int ParseWavInfo(WavByteSource& source, WavInfo& info) {
    info = WavInfo{};
    uint8_t header[12];
    if (!source.ReadAt(0, header, sizeof header)) return kWavUnusable;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return kWavUnusable;

    bool haveFormat = false, haveData = false;
    uint64_t pos = kFirstChunk;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t chunkHeader[8];
        if (!source.ReadAt(pos, chunkHeader, sizeof chunkHeader)) return kWavUnusable;
        BoundedReader head({chunkHeader, sizeof chunkHeader});
        const std::span<const uint8_t> id = head.Bytes(4);
        const uint32_t size = head.U32();
        if (std::memcmp(id.data(), "fmt ", 4) == 0) {
            if (size < 16) return kWavUnusable;
            uint8_t body[16];
            if (!source.ReadAt(pos + 8, body, sizeof body)) return kWavUnusable;
            BoundedReader fmt({body, sizeof body});
            if (fmt.U16() != kFormatIntegerPcm) return kWavUnusable;
            info.channels = fmt.U16();
            info.sampleRate = static_cast<int32_t>(fmt.U32());
            info.bitsPerSample = fmt.U16At(14);
            haveFormat = true;
        } else if (std::memcmp(id.data(), "data", 4) == 0) {
            // The bytes behind the chunk header must really be there.
            if (pos + 8 > UINT32_MAX || pos + 8 > source.Size() || size > source.Size() - (pos + 8))
                return kWavUnusable;
            info.dataSize = size;
            // The test against UINT32_MAX above makes this narrowing lossless.
            info.dataOffset = static_cast<uint32_t>(pos + 8);
            haveData = true;
        }
        if (haveFormat && haveData) {
            // Rounds bits up to whole bytes, so 12 bits count as 2.
            const uint64_t bytesPerSample = (uint64_t(uint16_t(info.bitsPerSample)) + 7) / 8;
            if (WiderThanSound(uint16_t(info.channels), bytesPerSample, uint32_t(info.sampleRate))) {
                info = WavInfo{};
                return kWavTooWide;
            }
            return kWavOk;
        }
        // Chunks are padded to an even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 +
        // 1 = 26. In 64 bits the sum cannot wrap, and a position past the end fails the next
        // ReadAt.
        pos += 8 + uint64_t(size) + (size & 1);
    }
    return kWavUnusable;
}

int ReadWavInfo(const char* path, WavInfo& info) {
    info = WavInfo{};
    FileStream file;
    // Stands unless Load opens the file and runs the lambda.
    int result = kWavMissing;
    file.Load(path, [&](FileStream& wav) {
        FileByteSource source(wav);
        result = ParseWavInfo(source, info);
    });
    return result;
}

bool ReadWavData(const char* path, uint32_t offset, uint32_t size, void* buffer) {
    FileStream file;
    bool read = false;
    file.Load(path, [&](FileStream& wav) {
        // A short read counts as failure too, and may leave part of buffer written.
        read = wav.Seek(offset, FileStream::kFromStart) == int64_t(offset) && wav.Read(buffer, size) == size;
    });
    return read;
}

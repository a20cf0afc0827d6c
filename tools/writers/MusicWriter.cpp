#include "tools/writers/MusicWriter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace writers {

namespace {

// Bits written most significant first, as both formats store them.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 8;  // bits taken in the last byte
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            bytes.back() |= uint8_t(((value >> i) & 1u) << (7 - used));
            ++used;
        }
    }
};

uint8_t Crc8(const std::vector<uint8_t>& bytes) {
    uint8_t crc = 0;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

uint16_t Crc16(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0;
    for (uint8_t b : bytes) {
        crc ^= uint16_t(b << 8);
        for (int i = 0; i < 8; ++i) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

// The frame header's code for a sample rate; 0 sends the reader to the stream information.
uint32_t FlacRateCode(uint32_t rate) {
    static constexpr uint32_t kRates[] = {0,     88200, 176400, 192000, 8000,  16000,
                                          22050, 24000, 32000,  44100,  48000, 96000};
    const auto* at = std::find(std::begin(kRates) + 1, std::end(kRates), rate);
    return at == std::end(kRates) ? 0 : uint32_t(at - std::begin(kRates));
}

// A frame number in the extended UTF-8 form the frame header uses.
void PutUtf8(BitWriter& w, uint32_t value) {
    if (value < 0x80) {
        w.Put(value, 8);
        return;
    }
    int continuation = 1;
    while (continuation < 6 && value >> (6 * continuation + 6 - continuation) != 0) ++continuation;
    const uint32_t lead = (0xFF00u >> (continuation + 1)) & 0xFF;
    w.Put(lead | (value >> (6 * continuation)), 8);
    for (int i = continuation - 1; i >= 0; --i) w.Put(0x80 | ((value >> (6 * i)) & 0x3F), 8);
}

}  // namespace

std::vector<uint8_t> MakeFlac(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                              const std::vector<uint8_t>& samples16) {
    const size_t totalFrames = samples16.size() / 2 / channels;
    const auto sample = [&](size_t frame, uint16_t channel) {
        const size_t at = (frame * channels + channel) * 2;
        return uint32_t(samples16[at] | samples16[at + 1] << 8);
    };
    BitWriter out;
    for (char c : {'f', 'L', 'a', 'C'}) out.Put(uint8_t(c), 8);
    // The last (and only) metadata block: the stream information, 34 bytes.
    out.Put(1, 1);
    out.Put(0, 7);
    out.Put(34, 24);
    out.Put(blockSize, 16);
    out.Put(blockSize, 16);
    out.Put(0, 24);
    out.Put(0, 24);
    out.Put(sampleRate, 20);
    out.Put(channels - 1u, 3);
    out.Put(15, 5);
    out.Put(uint32_t(uint64_t(totalFrames) >> 32), 4);
    out.Put(uint32_t(totalFrames), 32);
    for (int i = 0; i < 16; ++i) out.Put(0, 8);

    uint32_t number = 0;
    for (size_t start = 0; start < totalFrames; start += blockSize, ++number) {
        const size_t count = std::min<size_t>(blockSize, totalFrames - start);
        BitWriter frame;
        frame.Put(0x3FFE, 14);  // the sync code
        frame.Put(0, 1);
        frame.Put(0, 1);       // fixed block size: frames are numbered
        frame.Put(0b0111, 4);  // the block size, less one, in 16 bits after the number
        frame.Put(FlacRateCode(sampleRate), 4);
        frame.Put(channels - 1u, 4);  // independent channels
        frame.Put(0b100, 3);          // 16 bits a sample
        frame.Put(0, 1);
        PutUtf8(frame, number);
        frame.Put(uint32_t(count - 1), 16);
        frame.Put(Crc8(frame.bytes), 8);
        for (uint16_t c = 0; c < channels; ++c) {
            bool constant = true;
            for (size_t i = 1; i < count; ++i)
                constant = constant && sample(start + i, c) == sample(start, c);
            frame.Put(constant ? 0b00000000 : 0b00000010, 8);  // the subframe type, no wasted bits
            for (size_t i = 0; i < (constant ? 1 : count); ++i) frame.Put(sample(start + i, c), 16);
        }
        frame.Put(Crc16(frame.bytes), 16);
        out.bytes.insert(out.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return out.bytes;
}

std::vector<uint8_t> MakeMp3Tone(int frames, int spectrumLine, int globalGain) {
    constexpr size_t kFrameBytes = 96;  // 144 * 32,000 / 48,000, no padding
    // The spectrum is coded in the count1 region with table B, whose codes are
    // 4 bits, the inverse of the quadruple's four flags, each 1 followed by its sign.
    const int quad = spectrumLine / 4;
    const uint32_t granuleBits = uint32_t(quad) * 4 + 4 + 1;
    std::vector<uint8_t> out;
    for (int f = 0; f < frames; ++f) {
        BitWriter w;
        w.Put(0xFFFB, 16);  // sync, MPEG-1, Layer III, no CRC
        w.Put(0b0001, 4);   // 32 kbit/s
        w.Put(0b01, 2);     // 48,000 Hz
        w.Put(0, 2);        // no padding, no private bit
        w.Put(0b11, 2);     // mono
        w.Put(0, 6);
        // The side information: the main data starts in this frame.
        w.Put(0, 9);
        w.Put(0, 5);
        w.Put(0, 4);
        for (int granule = 0; granule < 2; ++granule) {
            w.Put(granuleBits, 12);  // no scale factor bits: the compression index is 0
            w.Put(0, 9);             // no big values
            w.Put(uint32_t(globalGain), 8);
            w.Put(0, 4);
            w.Put(0, 1);   // a long block
            w.Put(0, 15);  // the tables of the big values
            w.Put(0, 7);   // the region counts
            w.Put(0, 2);
            w.Put(1, 1);  // count1 table B
        }
        for (int granule = 0; granule < 2; ++granule) {
            for (int q = 0; q < quad; ++q) w.Put(0b1111, 4);
            w.Put(15u - (8u >> (spectrumLine % 4)), 4);
            w.Put(0, 1);  // positive
        }
        w.bytes.resize(kFrameBytes, 0);
        out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    }
    return out;
}

std::vector<uint8_t> MakeMpegLayer12(int layer, int frames) {
    // Layer I frames are 12 * 32,000 / 48,000 slots of 4 bytes; Layer II frames 144 * 32,000 / 48,000 bytes.
    const size_t frameBytes = layer == 1 ? 32 : 96;
    std::vector<uint8_t> out;
    for (int f = 0; f < frames; ++f) {
        BitWriter w;
        w.Put(0xFFF, 12);
        w.Put(1, 1);                         // MPEG-1
        w.Put(layer == 1 ? 0b11 : 0b10, 2);  // the layer
        w.Put(1, 1);                         // no CRC
        w.Put(0b0001, 4);                    // 32 kbit/s
        w.Put(0b01, 2);                      // 48,000 Hz
        w.Put(0, 2);
        w.Put(0b11, 2);  // mono
        w.Put(0, 6);
        if (layer == 1) {
            // 4-bit samples in subband 0, none in the other 31.
            w.Put(3, 4);
            for (int band = 1; band < 32; ++band) w.Put(0, 4);
            w.Put(20, 6);
            for (int i = 0; i < 12; ++i) w.Put(i & 1 ? 0b0011 : 0b1100, 4);
        } else {
            // At this rate eight subbands: two with 4-bit allocations, six
            // with 3-bit ones; subband 0 takes the first class, three samples
            // grouped in a 7-bit code.
            w.Put(1, 4);
            w.Put(0, 4);
            for (int band = 2; band < 8; ++band) w.Put(0, 3);
            w.Put(0, 2);  // three scale factors
            for (int i = 0; i < 3; ++i) w.Put(20, 6);
            for (int i = 0; i < 12; ++i) w.Put(i & 1 ? 124 : 0, 7);
        }
        w.bytes.resize(frameBytes, 0);
        out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    }
    return out;
}

}  // namespace writers

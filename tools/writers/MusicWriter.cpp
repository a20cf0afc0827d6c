#include "tools/writers/MusicWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// The frame header's code for a block size, with the count that follows the
// frame number for codes 6 (8 bits) and 7 (16 bits).
uint32_t FlacBlockSizeCode(size_t count) {
    if (count == 192) return 1;
    for (uint32_t code = 2; code <= 5; ++code) {
        if (count == size_t(576) << (code - 2)) return code;
    }
    for (uint32_t code = 8; code <= 15; ++code) {
        if (count == size_t(256) << (code - 8)) return code;
    }
    return count <= 256 ? 6 : 7;
}

// The frame header's code for a sample size; 0 sends the reader to the stream information.
uint32_t FlacSampleSizeCode(uint8_t bits) {
    switch (bits) {
        case 8:
            return 1;
        case 12:
            return 2;
        case 16:
            return 4;
        case 20:
            return 5;
        case 24:
            return 6;
        default:
            return 0;
    }
}

void PutSigned(BitWriter& w, int64_t value, int bits) {
    w.Put(uint32_t(uint64_t(value)), bits);
}

// The bits a two's complement number needs for every value of values.
// (none when they are all zero).
int SignedBits(const int64_t* values, size_t count) {
    int bits = 0;
    bool zero = true;
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = values[i] < 0 ? ~values[i] : values[i];
        while (bits < 63 && (v >> bits) != 0) ++bits;
        zero = zero && values[i] == 0;
    }
    return zero ? 0 : bits + 1;
}

// Quantised predictor coefficients by the Levinson-Durbin recursion over the
// signal's autocorrelation, with the shift that scales them back.
struct Lpc {
    std::vector<int32_t> coefficients;
    int shift = 0;
};

Lpc ComputeLpc(const std::vector<int64_t>& x, int order, int precision) {
    std::vector<double> r(size_t(order) + 1, 0.0);
    for (int lag = 0; lag <= order; ++lag) {
        for (size_t i = size_t(lag); i < x.size(); ++i) r[lag] += double(x[i]) * double(x[i - lag]);
    }
    r[0] *= 1.0 + 1e-9;  // keeps the recursion stable on a pure tone
    std::vector<double> a(size_t(order) + 1, 0.0), previous;
    double error = r[0];
    for (int i = 1; i <= order && error > 0; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc -= a[j] * r[i - j];
        const double k = acc / error;
        previous = a;
        a[i] = k;
        for (int j = 1; j < i; ++j) a[j] = previous[j] - k * previous[i - j];
        error *= 1.0 - k * k;
    }
    double largest = 0;
    for (int j = 1; j <= order; ++j) largest = std::max(largest, std::fabs(a[j]));
    int integerBits = 0;
    while (integerBits < 30 && largest >= std::ldexp(1.0, integerBits)) ++integerBits;
    Lpc lpc;
    lpc.shift = std::clamp(precision - 1 - integerBits, 0, 15);
    const int32_t limit = (1 << (precision - 1)) - 1;
    for (int j = 1; j <= order; ++j) {
        const long q = std::lround(std::ldexp(a[j], lpc.shift));
        lpc.coefficients.push_back(int32_t(std::clamp<long>(q, -limit - 1, limit)));
    }
    return lpc;
}

// The residual of samples order onwards, coded in partitions.
void PutResidual(BitWriter& w, const std::vector<int64_t>& residual, size_t blockSize, int order,
                 const FlacEncoding& e) {
    int partitionOrder = e.partitionOrder;
    while (partitionOrder > 0 &&
           (blockSize % (size_t(1) << partitionOrder) != 0 || (blockSize >> partitionOrder) <= size_t(order)))
        --partitionOrder;
    const int parameterBits = e.fiveBitParameters ? 5 : 4;
    const int escapeCode = (1 << parameterBits) - 1;
    w.Put(e.fiveBitParameters ? 1 : 0, 2);
    w.Put(uint32_t(partitionOrder), 4);
    size_t at = 0;
    for (size_t p = 0; p < (size_t(1) << partitionOrder); ++p) {
        const size_t count = (blockSize >> partitionOrder) - (p == 0 ? size_t(order) : 0);
        const int64_t* r = residual.data() + at;
        at += count;
        const auto folded = [&](size_t i) { return uint64_t(r[i] >= 0 ? 2 * r[i] : -2 * r[i] - 1); };
        int best = 0;
        uint64_t bestBits = ~uint64_t(0);
        for (int k = 0; k < escapeCode; ++k) {
            uint64_t bits = 0;
            for (size_t i = 0; i < count; ++i) bits += 1 + uint64_t(k) + (folded(i) >> k);
            if (bits < bestBits) {
                bestBits = bits;
                best = k;
            }
        }
        const int rawBits = SignedBits(r, count);
        const bool escape = rawBits <= 31 && ((e.escapeOddPartitions && p % 2 == 1) ||
                                              5 + uint64_t(rawBits) * count < bestBits);
        if (escape) {
            w.Put(uint32_t(escapeCode), parameterBits);
            w.Put(uint32_t(rawBits), 5);
            for (size_t i = 0; i < count; ++i) PutSigned(w, r[i], rawBits);
            continue;
        }
        w.Put(uint32_t(best), parameterBits);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t u = folded(i);
            for (uint64_t q = u >> best; q > 0; --q) w.Put(0, 1);
            w.Put(1, 1);
            w.Put(uint32_t(u), best);
        }
    }
}

// One channel's samples of a frame at bits bits.
void PutSubframe(BitWriter& w, std::vector<int64_t> x, int bits, const FlacEncoding& e) {
    const size_t count = x.size();
    if (std::all_of(x.begin(), x.end(), [&](int64_t v) { return v == x[0]; })) {
        w.Put(0, 8);
        PutSigned(w, x[0], bits);
        return;
    }
    int wasted = 0;
    if (e.wastedBits) {
        uint64_t any = 0;
        for (int64_t v : x) any |= uint64_t(v);
        while (wasted < bits - 1 && (any >> wasted & 1) == 0) ++wasted;
        for (int64_t& v : x) v >>= wasted;
        bits -= wasted;
    }
    const int order = e.prediction == FlacPrediction::kFixed ? std::min<int>(e.order, 4)
                      : e.prediction == FlacPrediction::kLpc ? std::clamp<int>(e.order, 1, 32)
                                                             : 0;
    Lpc lpc;
    std::vector<int64_t> residual;
    bool predicted = e.prediction != FlacPrediction::kNone && count > size_t(order);
    const bool lpcCoded = e.prediction == FlacPrediction::kLpc;
    if (predicted) {
        if (lpcCoded) lpc = ComputeLpc(x, order, std::clamp<int>(e.lpcPrecision, 1, 15));
        static constexpr int64_t kFixed[5][4] = {{}, {1}, {2, -1}, {3, -3, 1}, {4, -6, 4, -1}};
        for (size_t i = size_t(order); i < count && predicted; ++i) {
            int64_t prediction = 0;
            for (int j = 0; j < order; ++j) {
                const int64_t c = lpcCoded ? lpc.coefficients[size_t(j)] : kFixed[order][j];
                prediction += c * x[i - 1 - size_t(j)];
            }
            if (lpcCoded) prediction >>= lpc.shift;
            residual.push_back(x[i] - prediction);
            // The decoder holds a residual in 32 bits.
            predicted = residual.back() >= INT32_MIN && residual.back() <= INT32_MAX;
        }
    }
    const uint32_t type = !predicted ? 0b000001
                          : lpcCoded ? 0b100000 | uint32_t(order - 1)
                                     : 0b001000 | uint32_t(order);
    w.Put(0, 1);
    w.Put(type, 6);
    w.Put(wasted > 0, 1);
    if (wasted > 0) w.Put(1, wasted);  // wasted - 1 zeros, then a one
    if (!predicted) {
        for (int64_t v : x) PutSigned(w, v, bits);
        return;
    }
    for (int i = 0; i < order; ++i) PutSigned(w, x[size_t(i)], bits);
    if (lpcCoded) {
        const int precision = std::clamp<int>(e.lpcPrecision, 1, 15);
        w.Put(uint32_t(precision - 1), 4);
        PutSigned(w, lpc.shift, 5);
        for (int32_t c : lpc.coefficients) PutSigned(w, c, precision);
    }
    PutResidual(w, residual, count, order, e);
}

}  // namespace

std::vector<uint8_t> MakeFlacStream(const FlacEncoding& e, const std::vector<int32_t>& samples) {
    const uint16_t channels = e.channels;
    const size_t totalFrames = samples.size() / channels;
    BitWriter out;
    for (char c : {'f', 'L', 'a', 'C'}) out.Put(uint8_t(c), 8);
    // The last (and only) metadata block: the stream information, 34 bytes.
    out.Put(1, 1);
    out.Put(0, 7);
    out.Put(34, 24);
    out.Put(e.blockSize, 16);
    out.Put(e.blockSize, 16);
    out.Put(0, 24);
    out.Put(0, 24);
    out.Put(e.sampleRate, 20);
    out.Put(channels - 1u, 3);
    out.Put(e.bitsPerSample - 1u, 5);
    out.Put(uint32_t(uint64_t(totalFrames) >> 32), 4);
    out.Put(uint32_t(totalFrames), 32);
    for (int i = 0; i < 16; ++i) out.Put(0, 8);

    const bool stereo = channels == 2 && e.stereo != FlacStereo::kIndependent;
    uint32_t number = 0;
    for (size_t start = 0; start < totalFrames; start += e.blockSize, ++number) {
        const size_t count = std::min<size_t>(e.blockSize, totalFrames - start);
        BitWriter frame;
        frame.Put(0x3FFE, 14);  // the sync code
        frame.Put(0, 1);
        frame.Put(0, 1);  // fixed block size: frames are numbered
        const uint32_t sizeCode = FlacBlockSizeCode(count);
        frame.Put(sizeCode, 4);
        frame.Put(FlacRateCode(e.sampleRate), 4);
        frame.Put(stereo ? 7 + uint32_t(e.stereo) : channels - 1u, 4);
        frame.Put(FlacSampleSizeCode(e.bitsPerSample), 3);
        frame.Put(0, 1);
        PutUtf8(frame, number);
        if (sizeCode == 6) frame.Put(uint32_t(count - 1), 8);
        if (sizeCode == 7) frame.Put(uint32_t(count - 1), 16);
        frame.Put(Crc8(frame.bytes), 8);
        std::vector<std::vector<int64_t>> channel(channels, std::vector<int64_t>(count));
        for (size_t i = 0; i < count; ++i) {
            for (uint16_t c = 0; c < channels; ++c) channel[c][i] = samples[(start + i) * channels + c];
        }
        std::vector<int> bits(channels, e.bitsPerSample);
        if (stereo) {
            const std::vector<int64_t> left = channel[0], right = channel[1];
            for (size_t i = 0; i < count; ++i) {
                const int64_t side = left[i] - right[i];
                switch (e.stereo) {
                    case FlacStereo::kLeftSide:
                        channel[1][i] = side;
                        break;
                    case FlacStereo::kSideRight:
                        channel[0][i] = side;
                        break;
                    default:
                        channel[0][i] = (left[i] + right[i]) >> 1;
                        channel[1][i] = side;
                        break;
                }
            }
            bits[e.stereo == FlacStereo::kSideRight ? 0 : 1] += 1;
        }
        for (uint16_t c = 0; c < channels; ++c) PutSubframe(frame, channel[c], bits[c], e);
        frame.used = 8;  // zero bits up to the byte's end
        frame.Put(Crc16(frame.bytes), 16);
        out.bytes.insert(out.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return out.bytes;
}

std::vector<uint8_t> MakeFlac(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                              const std::vector<uint8_t>& samples16) {
    FlacEncoding encoding;
    encoding.channels = channels;
    encoding.sampleRate = sampleRate;
    encoding.blockSize = blockSize;
    encoding.prediction = FlacPrediction::kNone;
    encoding.wastedBits = false;
    std::vector<int32_t> samples(samples16.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(samples16[2 * i] | samples16[2 * i + 1] << 8);
    return MakeFlacStream(encoding, samples);
}

std::vector<int32_t> FlacToneSamples(uint16_t channels, uint32_t frames, uint8_t bitsPerSample) {
    constexpr double kTwoPi = 6.283185307179586;
    const double full = std::ldexp(1.0, bitsPerSample - 1) - 1;
    std::vector<int32_t> out;
    out.reserve(size_t(frames) * channels);
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double tone = 0.45 * std::sin(kTwoPi * (220.0 + 110.0 * c) * i / 44100.0);
            const double hiss = 0.0005 * (double(noise >> 8) / double(1u << 24) - 0.5);
            out.push_back(int32_t(std::lround(full * (tone + hiss))));
        }
    }
    return out;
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

FlacEncoding FlacCoding(uint16_t channels, uint8_t bitsPerSample, uint16_t blockSize,
                        FlacPrediction prediction, uint8_t order) {
    FlacEncoding e;
    e.channels = channels;
    e.bitsPerSample = bitsPerSample;
    e.blockSize = blockSize;
    e.prediction = prediction;
    e.order = order;
    return e;
}

std::vector<uint8_t> MakeMp3FreeFormatJunk(size_t bytes) {
    // Second header bytes without a CRC (so never FF): MPEG 1 and 2 of each
    // layer and MPEG 2.5 Layer III; with three sample rates, 21 kinds.
    constexpr uint8_t kVersionLayers[] = {0xFA, 0xFC, 0xFE, 0xF2, 0xF4, 0xF6, 0xE2};
    constexpr int kKinds = 3 * int(std::size(kVersionLayers));
    constexpr size_t kLookAhead = 2304;  // the longest free-format frame a decoder takes
    struct Header {
        size_t at;
        size_t padding;
    };
    std::vector<uint8_t> out;
    out.reserve(bytes);
    // The kinds that may not stand at each position: a header there would complete a pair.
    std::vector<uint32_t> barred(bytes + 2 * kLookAhead + 16, 0);
    std::vector<std::deque<Header>> recent(kKinds);
    size_t turn = 0;
    while (out.size() + 4 <= bytes) {
        const size_t at = out.size();
        int kind = -1;
        for (int tried = 0; tried < kKinds && kind < 0; ++tried) {
            const int k = int((turn + size_t(tried) * 8) % kKinds);
            if (!(barred[at] >> k & 1)) kind = k;
        }
        if (kind < 0) {
            out.push_back(0);
            continue;
        }
        const uint8_t versionLayer = kVersionLayers[kind / 3];
        const size_t unit = (versionLayer & 0x06) == 0x06 ? 4 : 1;  // Layer I pads by 4 bytes
        const size_t padding = turn / 5 % 2;
        ++turn;
        // This header is the partner of each earlier one of its kind within a
        // frame's reach: a frame length further on must hold none of the kind.
        std::deque<Header>& mine = recent[size_t(kind)];
        while (!mine.empty() && at - mine.front().at >= kLookAhead) mine.pop_front();
        for (const Header& h : mine) {
            if (at - h.at < 4) continue;
            const size_t next = 2 * at - h.at - h.padding * unit + padding * unit;
            if (next < barred.size()) barred[next] |= 1u << kind;
        }
        mine.push_back({at, padding});
        out.insert(out.end(), {0xFF, versionLayer, uint8_t((kind % 3) << 2 | padding << 1)});
    }
    out.resize(bytes, 0);
    return out;
}

}  // namespace writers

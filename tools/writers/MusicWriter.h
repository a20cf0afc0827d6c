#pragma once
// Writers of the compressed music formats the player reads beside WAV: FLAC
// and MPEG-1 Layer III, each in its simplest valid form, for tests and fuzz
// seeds.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace writers {

// How MakeFlacStream codes each channel of a frame. A channel whose samples in
// a frame are all equal is always a constant subframe; kNone stores the others
// verbatim, kFixed by the fixed polynomial predictor of the given order (0 to
// 4), kLpc by a linear predictor of the given order (1 to 32) whose
// coefficients are quantised to lpcPrecision bits (1 to 15). A predicted
// channel falls back to verbatim where the frame is too short for its order.
enum class FlacPrediction { kNone, kFixed, kLpc };
// The two channels of a stereo frame as they stand, or as one of them and
// their difference ("side", one bit wider), or as their mean and difference.
enum class FlacStereo { kIndependent, kLeftSide, kSideRight, kMidSide };

struct FlacEncoding {
    uint16_t channels = 2;  // 1 to 8
    uint32_t sampleRate = 44100;
    uint8_t bitsPerSample = 16;  // 4 to 24
    uint16_t blockSize = 4096;   // 16 to 65,535; the last frame is shorter where the samples end
    FlacPrediction prediction = FlacPrediction::kFixed;
    uint8_t order = 2;
    uint8_t lpcPrecision = 12;
    // The residual is cut into 2^partitionOrder partitions (0 to 15), fewer in
    // a frame whose length does not divide so or whose first partition would
    // be no longer than the order; each has its own Rice parameter, 4 bits
    // wide (0 to 14) or 5 (0 to 30), or is stored unencoded where that is
    // shorter or escapeOddPartitions asks it of every odd partition.
    uint8_t partitionOrder = 0;
    bool fiveBitParameters = false;
    bool escapeOddPartitions = false;
    FlacStereo stereo = FlacStereo::kIndependent;  // for two channels only
    // Low bits that are zero in every sample of a subframe are left out and
    // counted in its header.
    bool wastedBits = true;
};

// An encoding of that shape, the rest of it as FlacEncoding gives it.
FlacEncoding FlacCoding(uint16_t channels, uint8_t bitsPerSample, uint16_t blockSize,
                        FlacPrediction prediction, uint8_t order);

// A FLAC stream of the given interleaved samples, each within bitsPerSample
// bits. The stream information gives no frame sizes and no MD5 signature.
std::vector<uint8_t> MakeFlacStream(const FlacEncoding& encoding, const std::vector<int32_t>& samples);

// A FLAC stream of 16-bit samples (interleaved, as ToneSamples writes them) in
// frames of blockSize samples, each channel a constant or a verbatim subframe.
std::vector<uint8_t> MakeFlac(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                              const std::vector<uint8_t>& samples16);

// frames of interleaved samples of bitsPerSample bits: a tone of its own on
// each channel over a little noise of a fixed sequence, at about half of full scale.
std::vector<int32_t> FlacToneSamples(uint16_t channels, uint32_t frames, uint8_t bitsPerSample);

// An MPEG-1 Layer III stream of frames mono frames at 48,000 Hz and 32 kbit/s
// (96 bytes and 1,152 samples each). Every granule's spectrum holds a single
// line of value 1 at spectrumLine (0 to 287), scaled by globalGain (210 gives
// it the value 1): the decoder makes a steady tone of it, near 41.7 Hz a line.
std::vector<uint8_t> MakeMp3Tone(int frames, int spectrumLine, int globalGain);

// An MPEG-1 Layer I (layer 1) or Layer II (layer 2) stream of frames mono
// frames at 48,000 Hz and 32 kbit/s in which only the lowest subband carries
// samples, alternating between two levels.
std::vector<uint8_t> MakeMpegLayer12(int layer, int frames);

// bytes of MPEG audio frame headers of free bitrate, one every 3 bytes (the
// last byte of each the first of the next), none of which is a frame: no
// header has one of its own kind (version, layer and sample rate) a frame
// length on whose next frame length further on holds another. The kinds and
// paddings vary to keep it so; where no kind would, a zero byte goes between.
// A decoder that looks for free-format frames finds a candidate every 3 bytes.
std::vector<uint8_t> MakeMp3FreeFormatJunk(size_t bytes);

}  // namespace writers

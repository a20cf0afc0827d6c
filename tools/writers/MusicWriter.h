#pragma once
// Writers of the compressed music formats the player reads beside WAV: FLAC
// and MPEG-1 Layer III, each in its simplest valid form, for tests and fuzz
// seeds.
#include <cstdint>
#include <vector>

namespace writers {

// A FLAC stream of 16-bit samples (interleaved, as ToneSamples writes them) in
// frames of blockSize samples, the last one shorter where the samples end: a
// channel whose samples in a frame are all equal is stored as a constant
// subframe, any other verbatim. The stream information gives no frame sizes
// and no MD5 signature.
std::vector<uint8_t> MakeFlac(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                              const std::vector<uint8_t>& samples16);

// An MPEG-1 Layer III stream of frames mono frames at 48,000 Hz and 32 kbit/s
// (96 bytes and 1,152 samples each). Every granule's spectrum holds a single
// line of value 1 at spectrumLine (0 to 287), scaled by globalGain (210 gives
// it the value 1): the decoder makes a steady tone of it, near 41.7 Hz a line.
std::vector<uint8_t> MakeMp3Tone(int frames, int spectrumLine, int globalGain);

// An MPEG-1 Layer I (layer 1) or Layer II (layer 2) stream of frames mono
// frames at 48,000 Hz and 32 kbit/s in which only the lowest subband carries
// samples, alternating between two levels.
std::vector<uint8_t> MakeMpegLayer12(int layer, int frames);

}  // namespace writers

#pragma once
// Checks made on picture files before stb_image decodes them.
#include <cstdint>
#include <span>

// False for JPEG data that the decoder cannot take safely: a Huffman table
// of more than 256 codes, which it would store past the end of its tables.
// Every table that could be read is checked, wherever its marker stands.
// Data that is no JPEG (not starting with 0xFF) is not looked at: true.
bool JpegTablesFit(std::span<const uint8_t> bytes);

// Why the decoder should not be given these bytes, whatever picture they
// declare, or null: a JPEG table that does not fit (above), a PNG chunk that
// claims more bytes than the file holds (the decoder grows its buffer for an
// image data chunk by the length claimed, up to gigabytes, before it finds the
// bytes missing), or more bytes than its sizes count. Every picture goes
// through this before stb_image sees it.
const char* DecoderInputFault(std::span<const uint8_t> bytes);

// The most pixels on a side of a picture decoded outside the texture cache
// (the button prompts, the image browser's textures).
constexpr int kMaxDecodedPictureSide = 4096;

// False for a picture stb_image should not be given: a fault of the bytes
// above, data whose size the decoder cannot read, or a declared size of more
// than maxSide pixels on a side. The decoder allocates for the size a header
// declares before it reads the pixels, so a few damaged bytes could ask for
// gigabytes.
bool PictureFitsDecoder(std::span<const uint8_t> bytes, int maxSide);

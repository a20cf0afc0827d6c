#pragma once
// Checks made on picture files before stb_image decodes them.
#include <cstdint>
#include <span>

// False for JPEG data that the decoder cannot take safely: a Huffman table
// of more than 256 codes, which it would store past the end of its tables.
// Every table that could be read is checked, wherever its marker stands.
// Data that is no JPEG (not starting with 0xFF) is not looked at: true.
bool JpegTablesFit(std::span<const uint8_t> bytes);

// False for PNG data with a chunk, before the end chunk, that claims more
// bytes than the file holds: the decoder grows its buffer for an image data
// chunk by the length claimed, up to gigabytes, before it finds the bytes
// missing. Data that is no PNG: true.
bool PngChunksFit(std::span<const uint8_t> bytes);

// The most pixels on a side of a picture decoded outside the texture cache
// (the button prompts, the image browser's textures).
constexpr int kMaxDecodedPictureSide = 4096;

// False for a picture stb_image should not be given: JPEG tables that do not
// fit, data whose size the decoder cannot read, a declared size of more than
// maxSide pixels on a side, or a PNG chunk that claims more bytes than the
// file holds. The decoder allocates for the size a header declares, and for
// the length a PNG chunk claims, before it reads those bytes, so a few
// damaged bytes could ask for gigabytes.
bool PictureFitsDecoder(std::span<const uint8_t> bytes, int maxSide);

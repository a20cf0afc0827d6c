#pragma once
// Checks made on picture files before stb_image decodes them.
#include <cstdint>
#include <span>

// False for JPEG data that the decoder cannot take safely: a Huffman table
// of more than 256 codes, which it would store past the end of its tables.
// Every table that could be read is checked, wherever its marker stands.
// Data that is no JPEG (not starting with 0xFF) is not looked at: true.
bool JpegTablesFit(std::span<const uint8_t> bytes);

#pragma once
// Raw deflate streams (no zlib header) inflated into a buffer of fixed size
// with stb_image's inflater.
#include <cstdint>
#include <span>

// Bytes produced, or -1 when the stream is damaged, would overrun the buffer,
// ends before its last code or runs past the thread's decode deadline.
int InflateRaw(std::span<const uint8_t> in, std::span<uint8_t> out);

#pragma once
// Stores little-endian values into a span of bytes (a store that would not
// fit writes nothing and gives false) or appends them to a byte vector.
// Reading goes through BoundedReader.
#include <cstdint>
#include <span>
#include <vector>

inline bool StoreLe(std::span<uint8_t> bytes, uint64_t offset, uint64_t value, unsigned width) {
    if (offset > bytes.size() || width > bytes.size() - offset) return false;
    for (unsigned i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}
inline bool StoreLe16(std::span<uint8_t> bytes, uint64_t offset, uint16_t value) {
    return StoreLe(bytes, offset, value, 2);
}
inline bool StoreLe32(std::span<uint8_t> bytes, uint64_t offset, uint32_t value) {
    return StoreLe(bytes, offset, value, 4);
}
inline void AppendLe(std::vector<uint8_t>& bytes, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

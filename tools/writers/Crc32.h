#pragma once
// The CRC-32 that ZIP entries and PNG chunks carry (reflected, polynomial
// 0xEDB88320), computed bit by bit: the writers' inputs are small.
#include <cstdint>
#include <span>

namespace writers {

inline uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
    crc = ~crc;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace writers

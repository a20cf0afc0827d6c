#pragma once

#include <cstdint>

// A 2-D position or size.
struct IntPair {
    int32_t x = 0;
    int32_t y = 0;

    IntPair& Set(int32_t newX, int32_t newY) {
        x = newX;
        y = newY;
        return *this;
    }
    void Clear() { x = y = 0; }
    // Subtracts n from both and stops at 0.
    void DecreaseClamped(int32_t n);
};

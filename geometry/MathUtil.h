#pragma once

#include <cstdint>

// The one conversion from a floating value to an integer, truncating toward zero. A plain cast of a NaN,
// an infinity or a value out of range is undefined, so those are pinned: NaN gives 0, values beyond the
// int32 range (infinities included) give INT32_MIN or INT32_MAX.
int32_t TruncateToInt(double value);
inline int32_t TruncateToInt(float value) {
    return TruncateToInt(static_cast<double>(value));
}

#include "geometry/IntPair.h"

#include <algorithm>

void IntPair::DecreaseClamped(int32_t n) {
    // In 64 bits so that a large n cannot overflow on the way to the clamp.
    x = static_cast<int32_t>(std::max<int64_t>(int64_t{x} - n, 0));
    y = static_cast<int32_t>(std::max<int64_t>(int64_t{y} - n, 0));
}

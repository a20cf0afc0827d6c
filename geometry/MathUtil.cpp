#include "geometry/MathUtil.h"

#include <cmath>
#include <limits>

int32_t TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // Both bounds are exact in double; anything strictly between them truncates into range.
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Geometry is computed wide and stored as font units: it saturates, never wraps.
inline int16_t SaturateToInt16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (value > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(value);
}

// The value truncated toward zero, then saturated; NaN gives 0. Safe for any double, where a
// plain conversion of an out-of-range value would be undefined.
inline int16_t TruncateToInt16(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (value >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(value);
}

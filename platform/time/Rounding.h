#pragma once
#include <cfenv>
#include <cmath>
#include <cstdint>

namespace drift {

// Round half to even ("banker's rounding"), the rule of the game's arithmetic
// (83.45 s -> 834500 etc.). std::nearbyint rounds this way under the default
// floating-point rounding mode, which the game never changes.
inline float RoundHalfEven(float value) { return std::nearbyint(value); }
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// To `digits` decimals (0..15), half to even on the scaled value.
inline double RoundHalfEven(double value, int digits) {
    double scale = std::pow(10.0, digits);
    double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return std::nearbyint(scaled) / scale;
}

// Rounded to the nearest int, half to even; out-of-range values saturate.
inline int RoundHalfEvenToInt(double value) {
    double r = std::nearbyint(value);
    if (std::isnan(r)) return 0;
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

inline std::int64_t RoundHalfEvenToInt64(double value) {
    double r = std::nearbyint(value);
    if (std::isnan(r)) return 0;
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

} // namespace drift

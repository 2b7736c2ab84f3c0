/*
 * Rounds doubles to int32 by two different rules that share one saturating conversion, and clamps
 * int32 to int16.
 */
#include "properties/rounding.h"

#include <cmath>

namespace {

int32_t Saturate(long double x)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0L) return INT32_MAX;
    if (x <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(x);
}

}  // namespace

int32_t RoundHalfAway(double x)
{
    long double v = x;
    return Saturate(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L));
}

int32_t RoundUp(double x)
{
    // Truncation pulls negatives toward zero: -2.7 gives -2 here, but -3 in RoundHalfAway.
    return Saturate(std::trunc(static_cast<long double>(x) + 0.5L));
}

int16_t SaturateInt16(int32_t x)
{
    if (x > INT16_MAX) return INT16_MAX;
    if (x < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(x);
}

// The program's two roundings to integers, never interchanged, and the 16-bit clamp of the record's
// integer fields. Inline: the unit model rounds on every evaluation and each progress line rounds twice.
#pragma once

#include <cstdint>

namespace brona::detail {

namespace rounding_detail {

// Beyond this magnitude every double is a whole number far outside the int32 range.
constexpr double wholeLimit = 4503599627370496.0;  // 2^52

// Whole numbers beyond the int32 range are held to it.
constexpr int32_t Saturate(int64_t whole)
{
    return whole > INT32_MAX ? INT32_MAX : whole < INT32_MIN ? INT32_MIN : static_cast<int32_t>(whole);
}

// x outside +-2^52 or NaN: the saturated value.
constexpr int32_t SaturateLarge(double x)
{
    return x > 0 ? INT32_MAX : x < 0 ? INT32_MIN : 0;
}

}  // namespace rounding_detail

// Nearest integer, halves away from zero (typed loads, counts, unit numbers, integer temperatures).
// Saturates to the int32 range; NaN gives 0. The integer part and the fraction x - trunc(x) are
// both exact in double, so the half is seen as a half; no rounding mode is switched.
inline int32_t RoundHalfAway(double x)
{
    using namespace rounding_detail;
    if (!(x > -wholeLimit && x < wholeLimit)) return SaturateLarge(x);
    int64_t whole = static_cast<int64_t>(x);  // toward zero
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    return Saturate(whole);
}

// Integer part of x + 0.5 (flows and heat rates shown or stored as whole numbers), the sum taken
// exactly. Saturates like above.
inline int32_t RoundUp(double x)
{
    using namespace rounding_detail;
    if (!(x > -wholeLimit && x < wholeLimit)) return SaturateLarge(x);
    int64_t whole = static_cast<int64_t>(x);  // toward zero
    const double fraction = x - static_cast<double>(whole);  // (-1, 1), the sign of x
    // x + 0.5 = whole + (fraction + 0.5); its integer part moves up one where that sum reaches 1
    // (x >= 0) or stays above 0 for a negative whole part (x <= -1)
    if (fraction >= 0.5 || (whole < 0 && fraction > -0.5)) ++whole;
    return Saturate(whole);
}

// Clamps to the 16-bit range of the record's integer fields.
inline int16_t SaturateInt16(int32_t x)
{
    if (x > INT16_MAX) return INT16_MAX;
    if (x < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(x);
}

}  // namespace brona::detail

// The float nearest to scale * exp(x), as static_cast<float>(scale * std::exp(x)) gives it, at a
// fraction of the library's cost: the saturation pressures take one on every evaluation.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "properties/lanes.h"
#include "properties/table_math.h"

namespace brona::detail {

namespace rounded_exp_detail {

constexpr int steps = 256;  // per doubling

// 2^(j/256), j = 0..255, in long double by the Taylor series of exp, to a unit of a double's last place.
struct Powers {
    double value[steps]{};
};
constexpr Powers FitPowers()
{
    Powers p;
    for (int j = 0; j < steps; ++j) {
        const long double r = j * table_math::ln2 / steps;
        long double term = 1.0L, sum = 1.0L;
        for (int n = 1; n < 30; ++n) {
            term = term * r / n;
            sum += term;
        }
        p.value[j] = static_cast<double>(sum);
    }
    return p;
}
constexpr Powers powers = FitPowers();

constexpr double stepsPerUnit = static_cast<double>(steps / table_math::ln2);
constexpr double step = static_cast<double>(table_math::ln2 / steps);
constexpr double roundingShift = 0x1.8p52;  // adding it rounds to a whole number
constexpr double largestArgument = 100.0;   // a float's exp stays within e^+-104

// The estimate below is off by less than 2^-42 of itself: r^4 / 24 of the cubic (|r| <= ln2/512),
// 2^-46 of the reduction (x - n step, with step to 2^-53 of itself, for |x| <= 100) and a few
// roundings; that is within 2^11 units of a double's last place. A double holds 29 more bits than a
// float: within 2^16 units of the point halfway between two floats the estimate cannot tell which
// way the exact value rounds, and the library's value is taken instead (about one call in 4000).
constexpr uint64_t halfwayBits = uint64_t(1) << 28;
constexpr uint64_t nearHalfway = uint64_t(1) << 16;

// The library's value, kept out of line: it is rarely called.
[[gnu::noinline, gnu::cold]] inline float LibraryExp(double x, double scale)
{
    return static_cast<float>(scale * std::exp(x));
}

}  // namespace rounded_exp_detail

inline float RoundedExp(double x, double scale = 1.0)
{
    using namespace rounded_exp_detail;
    if (!(std::fabs(x) <= largestArgument)) return LibraryExp(x, scale);  // NaN too
    // x = (256 k + j) ln2/256 + r, |r| <= ln2/512; exp x = 2^k 2^(j/256) exp r
    const double shifted = x * stepsPerUnit + roundingShift;
    const double n = shifted - roundingShift;
    const double r = x - n * step;
    const int64_t whole = static_cast<int64_t>(n);
    const int64_t j = whole & (steps - 1);
    const int64_t k = (whole - j) / steps;
    const uint64_t powerBits = static_cast<uint64_t>(k + 1023) << 52;
    double power;
    std::memcpy(&power, &powerBits, sizeof power);
    const double scaled = scale * power * powers.value[j];
    const double p = r + (r * r) * (0.5 + r * (1.0 / 6));  // exp r - 1
    const double y = scaled + scaled * p;
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const uint64_t exponent = (bits >> 52) & 0x7ff;
    const uint64_t below = bits & ((halfwayBits << 1) - 1);  // the bits the float drops
    // a result outside the floats' normal range rounds otherwise, and is rare
    const bool normal = exponent > 1023 - 125 && exponent < 1023 + 127;
    if (!normal || (below > halfwayBits - nearHalfway && below < halfwayBits + nearHalfway))
        return LibraryExp(x, scale);
    return static_cast<float>(y);
}

// RoundedExp(x) of four arguments at once, lane by lane the steps above, in double (the float is the
// caller's to take); a lane that the steps above hand to the library is marked in alone, its value
// then to be taken from RoundedExp itself.
[[gnu::always_inline]] inline void RoundedExpLanes(lanes::Doubles& value, lanes::Bits& alone)
{
    using namespace rounded_exp_detail;
    using lanes::Bits, lanes::Doubles, lanes::MaskOf;
    static_assert(lanes::width == 4);
    const Doubles x = value;
    const Doubles shifted = x * stepsPerUnit + roundingShift;
    const Doubles n = shifted - roundingShift;
    const Doubles r = x - n * step;
    // shifted is a whole number of 2^52 to 2^53, so its low bits are n's
    const Bits whole = __builtin_bit_cast(Bits, shifted) - __builtin_bit_cast(Bits, Doubles{} + roundingShift);
    const Bits j = whole & uint64_t(steps - 1);
    const Bits one = __builtin_bit_cast(Bits, Doubles{} + 1.0);
    const Doubles power = __builtin_bit_cast(Doubles, one + ((whole - j) << 44));  // 2^k, k = (whole - j) / 256
    const Doubles scaled = power * Doubles{powers.value[j[0]], powers.value[j[1]], powers.value[j[2]], powers.value[j[3]]};
    const Doubles p = r + (r * r) * (0.5 + r * (1.0 / 6));
    const Doubles y = scaled + scaled * p;
    // the bits the float drops, b, compared as the double 1 + b 2^-52, which holds them exactly
    const Doubles below = __builtin_bit_cast(Doubles, (__builtin_bit_cast(Bits, y) & ((halfwayBits << 1) - 1)) | one);
    constexpr double lastPlace = 0x1p-52;
    Bits fromBelow, toAbove, normalFrom, normalTo, nearFrom, nearTo;
    MaskOf(x >= -largestArgument, fromBelow);  // false for a NaN
    MaskOf(x <= largestArgument, toAbove);
    // y > 0: its exponent is inside the floats' normal range where 2^-124 <= y < 2^127
    MaskOf(y >= 0x1p-124, normalFrom);
    MaskOf(y < 0x1p127, normalTo);
    MaskOf(below > 1.0 + double(halfwayBits - nearHalfway) * lastPlace, nearFrom);
    MaskOf(below < 1.0 + double(halfwayBits + nearHalfway) * lastPlace, nearTo);
    alone |= ~(fromBelow & toAbove & normalFrom & normalTo) | (nearFrom & nearTo);
    value = y;
}

}  // namespace brona::detail

// The program's two roundings to integers, never interchanged, and the 16-bit clamp of the record's
// integer fields.
#pragma once

#include <cstdint>

// Nearest integer, halves away from zero (typed loads, counts, unit numbers, integer temperatures).
// Saturates to the int32 range; NaN gives 0.
int32_t RoundHalfAway(double x);
// Integer part of x + 0.5 (flows and heat rates shown or stored as whole numbers). Saturates like above.
int32_t RoundUp(double x);
// Clamps to the 16-bit range of the record's integer fields.
int16_t SaturateInt16(int32_t x);

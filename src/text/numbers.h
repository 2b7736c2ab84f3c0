#pragma once

#include <cstdint>

namespace brona::detail {

// Reads up to |count| numbers from text[0..length-1] into values.
//
// Forms: an optional sign, digits with an optional '.', an optional exponent E, e, D or d with an
// optional sign and a value up to 38; the repeat form r*v fills r slots with v. Numbers are separated
// by blanks or by one of , : = # (one per number, before its first digit, like its sign); an empty
// field between commas leaves 0 in its slot, and a comma before the first number leaves 0 in slot 1.
// count > 0: read up to count values, the others stay 0. count < 0: the same for -count, and count
// returns how many were read. count 0 or length < 1 is an error. Arithmetic is single precision, step
// by step, so ".90" reads as 0.90000004. On error (error = 1) the values stored so far stay stored and
// position tells where reading stopped; otherwise position is the number of characters consumed.
// A '.' counts once in a number, wherever it stands: "1E2.5" reads as 1E25 and "1.2.3" as 1.2 and .3.
// Known limit: a number past the float range becomes infinity ("1E38" is 1.00000007e38, 10 digits
// followed by "E38" overflows), and callers' range checks refuse it.
void ParseNumbers(const char* text, int length, int16_t& position, float* values, int16_t& count,
                  int16_t& error);

}  // namespace brona::detail

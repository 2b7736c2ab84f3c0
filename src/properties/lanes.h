// Four values side by side: the compiler's vector types. An operation on them is the same IEEE
// operation on each lane, rounded as the scalar one is (the build never fuses a multiply and an add),
// so a lane gives the bits the scalar code gives. On any x86-64 the compiler takes two SSE2
// registers for four doubles; a function built for AVX2 as well (BRONA_LANE_CLONES) takes one.
// Every x86-64 runs the first; the two give the same bits.
//
// A value of 32 bytes is never passed to or returned from a function here (it would be passed
// differently with and without AVX): the helpers take references and are always inlined. Masks are
// kept as bits (all ones where a comparison holds), which the compiler keeps in vector registers.
#pragma once

#include <cstdint>

namespace brona::detail {

namespace lanes {

constexpr int width = 4;

typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Indexes __attribute__((vector_size(16)));
typedef uint64_t Bits __attribute__((vector_size(32)));  // a lane's bits, or a mask

// Functions whose lanes are worth an AVX2 build beside the baseline one, chosen when the program
// starts by what the processor has. Not under ThreadSanitizer, whose runtime is not up yet when the
// loader runs the clones' resolver.
#if defined(__x86_64__) && !defined(BRONA_BASELINE_LANES) && !defined(__SANITIZE_THREAD__)
#define BRONA_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BRONA_LANE_CLONES
#endif

// All ones where the comparison holds, zero elsewhere.
template <class Comparison>
[[gnu::always_inline]] inline void MaskOf(const Comparison& comparison, Bits& mask)
{
    mask = __builtin_bit_cast(Bits, comparison);
}

// value where the mask is set; elsewhere into is left as it is.
[[gnu::always_inline]] inline void Take(const Bits& mask, const Doubles& value, Doubles& into)
{
    into = __builtin_bit_cast(Doubles, (mask & __builtin_bit_cast(Bits, value)) | (~mask & __builtin_bit_cast(Bits, into)));
}

[[gnu::always_inline]] inline bool Any(const Bits& mask)
{
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}

// Each lane rounded to float and back, as a value stored in a float between two steps is.
[[gnu::always_inline]] inline void ThroughFloat(Doubles& value)
{
    value = __builtin_convertvector(__builtin_convertvector(value, Floats), Doubles);
}

}  // namespace lanes

}  // namespace brona::detail

// Natural logarithm and exponential that a constant expression may call, so that the property
// tables are built by the compiler and no table is ever filled while the program runs. Carried in
// long double (64-bit mantissa) to a few units in its last place, they round to the float the
// library's log and exp round to: a table holds floats, and the identity checker compares every
// property routine built on them with the one that filled its tables at run time.
#pragma once

namespace brona::detail {

namespace table_math {

constexpr long double ln2 = 0.693147180559945309417232121458176568L;
constexpr long double sqrtHalf = 0.707106781186547524400844362104849039L;

// ln x for a finite x > 0: x = m 2^k with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh((m - 1) / (m + 1)),
// the series summed until a term no longer changes the sum.
constexpr double Log(double x)
{
    long double m = x;
    int k = 0;
    while (m >= 2.0L * sqrtHalf) {  // halving and doubling are exact
        m /= 2.0L;
        ++k;
    }
    while (m < sqrtHalf) {
        m *= 2.0L;
        --k;
    }
    const long double s = (m - 1.0L) / (m + 1.0L);
    const long double s2 = s * s;
    long double power = s;  // s^(2n + 1)
    long double sum = 0.0L;
    for (int n = 1;; n += 2) {
        const long double next = sum + power / n;
        if (next == sum) break;
        sum = next;
        power *= s2;
    }
    return static_cast<double>(k * ln2 + 2.0L * sum);
}

// e^x for a finite x of moderate size (|x| < 700): x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its
// Taylor series until a term no longer changes the sum, then scaled by 2^k.
constexpr double Exp(double x)
{
    const long double scaled = x / ln2;
    const int k = static_cast<int>(scaled < 0 ? scaled - 0.5L : scaled + 0.5L);
    const long double r = x - k * ln2;
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int n = 1;; ++n) {
        term = term * r / n;
        const long double next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    for (int i = 0; i < k; ++i) sum *= 2.0L;
    for (int i = 0; i > k; --i) sum /= 2.0L;
    return static_cast<double>(sum);
}

}  // namespace table_math

}  // namespace brona::detail

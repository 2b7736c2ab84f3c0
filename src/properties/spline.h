// Interpolating cubic spline and polynomial evaluation.
#pragma once

#include <cmath>

namespace brona::detail {

namespace spline_detail {

// The node-by-node triple (B, C, D) of node i.
constexpr float& B(float* coef, int i) { return coef[3 * i]; }
constexpr float& C(float* coef, int i) { return coef[3 * i + 1]; }
constexpr float& D(float* coef, int i) { return coef[3 * i + 2]; }

}  // namespace spline_detail

// Fits the cubic spline through (x[i], y[i]), i = 0..n-1, x strictly increasing.
// coef holds 3 x n reals, node by node the triple (B, C, D): on interval i the spline is
// y[i] + B dx + C dx^2 + D dx^3 with dx = u - x[i]. Nothing is computed for n < 2. A constant
// expression may call it, so the property tables are fitted by the compiler.
//
// The classic end conditions: at each end the third derivative matches that of the cubic through
// the four end points (with three points the end second derivatives start at zero). The tridiagonal
// system for the second derivatives is built in the coefficient array itself (B diagonal, D
// off-diagonal, C right-hand side), solved in place, then turned into the interval polynomials. Each
// coefficient is stored in single precision as soon as it is formed; the arithmetic inside one
// assignment is carried in double.
constexpr void SplineFit(const float* x, const float* y, int n, float* coef)
{
    using spline_detail::B, spline_detail::C, spline_detail::D;
    if (n < 2) return;
    if (n == 2) {
        // a straight line through the two points
        float slope = static_cast<float>((static_cast<double>(y[1]) - y[0]) / (static_cast<double>(x[1]) - x[0]));
        B(coef, 0) = slope;
        B(coef, 1) = slope;
        C(coef, 0) = D(coef, 0) = C(coef, 1) = D(coef, 1) = 0.0f;
        return;
    }
    const int last = n - 1;

    // interval widths, diagonal and divided differences
    D(coef, 0) = static_cast<float>(static_cast<double>(x[1]) - x[0]);
    C(coef, 1) = static_cast<float>((static_cast<double>(y[1]) - y[0]) / D(coef, 0));
    for (int i = 1; i < last; ++i) {
        D(coef, i) = static_cast<float>(static_cast<double>(x[i + 1]) - x[i]);
        B(coef, i) = static_cast<float>(2.0 * (static_cast<double>(D(coef, i - 1)) + D(coef, i)));
        C(coef, i + 1) = static_cast<float>((static_cast<double>(y[i + 1]) - y[i]) / D(coef, i));
        C(coef, i) = static_cast<float>(static_cast<double>(C(coef, i + 1)) - C(coef, i));
    }

    // end conditions
    B(coef, 0) = -D(coef, 0);
    B(coef, last) = -D(coef, last - 1);
    C(coef, 0) = 0.0f;
    C(coef, last) = 0.0f;
    if (n > 3) {
        double h0 = D(coef, 0);
        double hn = D(coef, last - 1);
        double c0 = C(coef, 2) / (static_cast<double>(x[3]) - x[1])
                    - C(coef, 1) / (static_cast<double>(x[2]) - x[0]);
        C(coef, 0) = static_cast<float>(c0);
        double cn = C(coef, last - 1) / (static_cast<double>(x[last]) - x[last - 2])
                    - C(coef, last - 2) / (static_cast<double>(x[last - 1]) - x[last - 3]);
        C(coef, last) = static_cast<float>(cn);
        C(coef, 0) = static_cast<float>(C(coef, 0) * h0 * h0 / (static_cast<double>(x[3]) - x[0]));
        C(coef, last) = static_cast<float>(-C(coef, last) * hn * hn / (static_cast<double>(x[last]) - x[last - 3]));
    }

    // forward elimination
    for (int i = 1; i <= last; ++i) {
        double t = static_cast<double>(D(coef, i - 1)) / B(coef, i - 1);
        B(coef, i) = static_cast<float>(B(coef, i) - t * D(coef, i - 1));
        C(coef, i) = static_cast<float>(C(coef, i) - t * C(coef, i - 1));
    }

    // back substitution
    C(coef, last) = static_cast<float>(static_cast<double>(C(coef, last)) / B(coef, last));
    for (int i = last - 1; i >= 0; --i) {
        C(coef, i) = static_cast<float>((C(coef, i) - static_cast<double>(D(coef, i)) * C(coef, i + 1)) / B(coef, i));
    }

    // interval polynomials
    B(coef, last) = static_cast<float>((static_cast<double>(y[last]) - y[last - 1]) / D(coef, last - 1)
                                       + D(coef, last - 1) * (C(coef, last - 1) + 2.0 * C(coef, last)));
    for (int i = 0; i < last; ++i) {
        double h = D(coef, i);
        B(coef, i) = static_cast<float>((static_cast<double>(y[i + 1]) - y[i]) / h
                                        - h * (C(coef, i + 1) + 2.0 * C(coef, i)));
        D(coef, i) = static_cast<float>((static_cast<double>(C(coef, i + 1)) - C(coef, i)) / h);
        C(coef, i) = 3.0f * C(coef, i);
    }
    C(coef, last) = 3.0f * C(coef, last);
    D(coef, last) = D(coef, last - 1);
}

// Value of the fitted spline at u; the first and last cubic pieces are extended beyond the table.
// The interval is found by a forward scan, so any table is taken (see spline.cpp).
float SplineEval(const float* x, const float* y, int n, const float* coef, float u);

// Piece i of a fitted spline at u: ((D dx + C) dx + B) dx + y[i], carried in double.
inline float SplinePiece(const float* x, const float* y, const float* coef, int i, float u)
{
    const double dx = static_cast<double>(u) - x[i];
    const double b = coef[3 * i], c = coef[3 * i + 1], d = coef[3 * i + 2];
    return static_cast<float>(((d * dx + c) * dx + b) * dx + y[i]);
}

// The interval SplineEval takes, for a table of n >= 2 strictly increasing knots; -1 for a NaN, which
// no interval holds. inverseStep (1 / the knot spacing) only guides the search: on evenly spaced knots
// the interval is found in constant time, then settled on the knots themselves, so that it is the
// interval the scan takes (an interior knot belongs to the interval on its left).
inline int SplineIntervalEven(const float* x, int n, double inverseStep, float u)
{
    if (u <= x[0]) return 0;
    if (u >= x[n - 1]) return n - 2;
    if (std::isnan(u)) return -1;
    int i = static_cast<int>((static_cast<double>(u) - x[0]) * inverseStep);
    if (i > n - 2) i = n - 2;
    while (i > 0 && u <= x[i]) --i;
    while (u > x[i + 1]) ++i;
    return i;
}

// The value SplineEval gives, for a table of n >= 2 strictly increasing, evenly spaced knots.
inline float SplineEvalEven(const float* x, const float* y, int n, const float* coef, double inverseStep, float u)
{
    const int i = SplineIntervalEven(x, n, inverseStep, u);
    if (i < 0) return y[n - 1];
    return SplinePiece(x, y, coef, i, u);
}

// a[0] + a[1] x + ... + a[n-1] x^(n-1), by Horner's rule from the highest power down, carried in
// double; n < 1 (no coefficients) gives 0.
constexpr float PolyEval(const float* a, float x, int n)
{
    if (n < 1) return 0.0f;
    double s = a[n - 1];
    for (int k = n - 2; k >= 0; --k) s = s * x + a[k];
    return static_cast<float>(s);
}

}  // namespace brona::detail

// Interpolating cubic spline and polynomial evaluation.
#pragma once

#include <cmath>

// Fits the cubic spline through (x[i], y[i]), i = 0..n-1, x strictly increasing.
// coef holds 3 x n reals, node by node the triple (B, C, D): on interval i the spline is
// y[i] + B dx + C dx^2 + D dx^3 with dx = u - x[i]. Nothing is computed for n < 2.
void SplineFit(const float* x, const float* y, int n, float* coef);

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

// The value SplineEval gives, for a table of n >= 2 strictly increasing knots. inverseStep (1 / the
// knot spacing) only guides the search: on evenly spaced knots the interval is found in constant
// time, then settled on the knots themselves, so that it is the interval the scan takes (an
// interior knot belongs to the interval on its left).
inline float SplineEvalEven(const float* x, const float* y, int n, const float* coef, double inverseStep, float u)
{
    int i;
    if (u <= x[0]) {
        i = 0;
    } else if (u >= x[n - 1]) {
        i = n - 2;
    } else if (std::isnan(u)) {
        return y[n - 1];  // no interval holds it
    } else {
        i = static_cast<int>((static_cast<double>(u) - x[0]) * inverseStep);
        if (i > n - 2) i = n - 2;
        while (i > 0 && u <= x[i]) --i;
        while (u > x[i + 1]) ++i;
    }
    return SplinePiece(x, y, coef, i, u);
}

// a[0] + a[1] x + ... + a[n-1] x^(n-1), by Horner's rule from the highest power down, carried in
// double; n < 1 (no coefficients) gives 0.
inline float PolyEval(const float* a, float x, int n)
{
    if (n < 1) return 0.0f;
    double s = a[n - 1];
    for (int k = n - 2; k >= 0; --k) s = s * x + a[k];
    return static_cast<float>(s);
}

// Interpolating cubic spline and polynomial evaluation.
#pragma once

// Fits the cubic spline through (x[i], y[i]), i = 0..n-1, x strictly increasing.
// coef holds 3 x n reals, node by node the triple (B, C, D): on interval i the spline is
// y[i] + B dx + C dx^2 + D dx^3 with dx = u - x[i]. Nothing is computed for n < 2.
void SplineFit(const float* x, const float* y, int n, float* coef);

// Value of the fitted spline at u; the first and last cubic pieces are extended beyond the table.
float SplineEval(const float* x, const float* y, int n, const float* coef, float u);

// a[0] + a[1] x + ... + a[n-1] x^(n-1), by Horner's rule; n >= 1.
float PolyEval(const float* a, float x, int n);

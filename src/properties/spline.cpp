#include "properties/spline.h"

// Each coefficient is stored in single precision as soon as it is formed; the arithmetic inside one
// assignment is carried in double.

namespace {

// The node-by-node triple (B, C, D) of node i.
float& B(float* coef, int i) { return coef[3 * i]; }
float& C(float* coef, int i) { return coef[3 * i + 1]; }
float& D(float* coef, int i) { return coef[3 * i + 2]; }

}  // namespace

// Interpolating cubic spline with the classic end conditions: at each end the third derivative matches
// that of the cubic through the four end points (with three points the end second derivatives start at
// zero). The tridiagonal system for the second derivatives is built in the coefficient array itself
// (B diagonal, D off-diagonal, C right-hand side), solved in place, then turned into the interval
// polynomials. n < 2 leaves coef untouched.
void SplineFit(const float* x, const float* y, int n, float* coef)
{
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

// Below the table the first cubic piece is extended, above it the last; inside, a plain forward scan
// takes the first interval that holds u, so an interior node belongs to the interval on its left. The
// scan starts afresh on every call. Only a table that is not increasing can miss every interval; it then
// gives the last ordinate. A table of fewer than two points has no pieces: one point gives its ordinate,
// none gives 0.
float SplineEval(const float* x, const float* y, int n, const float* coef, float u)
{
    if (n < 1) return 0.0f;
    if (n == 1) return y[0];
    int i = -1;
    if (u <= x[0]) {
        i = 0;
    } else if (u >= x[n - 1]) {
        i = n - 2;
    } else {
        for (int k = 0; k < n - 1; ++k) {
            if (x[k] <= u && u <= x[k + 1]) {
                i = k;
                break;
            }
        }
        if (i < 0) return y[n - 1];
    }
    return SplinePiece(x, y, coef, i, u);
}

#include "properties/spline.h"

namespace brona::detail {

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

}  // namespace brona::detail

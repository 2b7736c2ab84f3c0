// The interpolating spline and the polynomial: identities the fit must satisfy, the evaluation rule
// outside the table and at interior nodes, and Horner's rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "properties/spline.h"

using namespace brona::detail;

namespace {

struct Table {
    std::vector<float> x, y, coef;
    explicit Table(std::vector<float> xs, double (*f)(double)) : x(std::move(xs))
    {
        for (float v : x) y.push_back(static_cast<float>(f(v)));
        coef.assign(3 * x.size(), 0.0f);
        SplineFit(x.data(), y.data(), static_cast<int>(x.size()), coef.data());
    }
    float At(float u) const { return SplineEval(x.data(), y.data(), static_cast<int>(x.size()), coef.data(), u); }
};

double Cubic(double u) { return 0.5 * u * u * u - 2.0 * u * u + 3.0 * u - 1.0; }
double Quadratic(double u) { return 2.0 * u * u - 3.0 * u + 4.0; }
double Line(double u) { return 3.0 * u - 2.0; }
double Wavy(double u) { return std::sin(u) + 0.1 * u * u; }

// Uneven spacing, so that a swapped width or index in the fit shows.
const std::vector<float> unevenNodes = {-1.0f, 0.0f, 0.5f, 2.0f, 2.5f, 4.0f, 6.0f};

// The end conditions match the third derivative of the cubic through the four end points, so a cubic is
// reproduced exactly everywhere, inside the table and beyond it. Tolerance: the coefficients are
// single-precision, so about 1e-5 of the largest value involved (|y| up to about 60 here).
TEST(SplineFit, ReproducesACubicInsideAndOutsideTheTable)
{
    Table t(unevenNodes, Cubic);
    for (float u : {-3.0f, -1.0f, -0.6f, 0.25f, 1.2f, 2.2f, 3.1f, 5.0f, 6.0f, 7.5f}) {
        EXPECT_NEAR(t.At(u), Cubic(u), 1e-3) << "u = " << u;
    }
}

// With three points the end second derivatives start at zero and the system gives one constant second
// derivative: the parabola through the three points, extended on both sides.
TEST(SplineFit, ThreePointsGiveTheirParabola)
{
    Table t({1.0f, 2.0f, 4.0f}, Quadratic);
    for (float u : {-1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f}) {
        EXPECT_NEAR(t.At(u), Quadratic(u), 1e-4) << "u = " << u;
    }
}

// Two points: the line through them, interpolated and extrapolated; both triples are (slope, 0, 0).
TEST(SplineFit, TwoPointsGiveTheirLine)
{
    Table t({1.0f, 3.0f}, Line);
    EXPECT_EQ(t.coef, (std::vector<float>{3.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f}));
    for (float u : {-2.0f, 1.0f, 2.0f, 2.5f, 3.0f, 10.0f}) {
        EXPECT_NEAR(t.At(u), Line(u), 1e-5) << "u = " << u;
    }
}

// Every node returns its ordinate: the first exactly (dx = 0), the others from the end of the interval on
// their left, so to single-precision rounding of a value near 1.
TEST(SplineFit, ReturnsEveryOrdinateAtItsNode)
{
    Table t(unevenNodes, Wavy);
    for (size_t i = 0; i < t.x.size(); ++i) {
        EXPECT_NEAR(t.At(t.x[i]), t.y[i], 2e-6) << "node " << i;
    }
    EXPECT_EQ(t.At(t.x[0]), t.y[0]);
}

TEST(SplineFit, FewerThanTwoPointsLeaveTheCoefficientsAlone)
{
    const float x[1] = {1.0f}, y[1] = {5.0f};
    float coef[3] = {7.0f, 8.0f, 9.0f};
    SplineFit(x, y, 1, coef);
    SplineFit(x, y, 0, coef);
    EXPECT_EQ(coef[0], 7.0f);
    EXPECT_EQ(coef[1], 8.0f);
    EXPECT_EQ(coef[2], 9.0f);
}

// Hand-made pieces that disagree at the nodes show which piece the evaluation takes: piece 0 is y = 10 + u,
// piece 1 is y = 20 + 100 (u - 1) and piece 2 is y = 30 - (u - 2)^3.
class PieceChoice : public ::testing::Test {
protected:
    const float x[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    const float y[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    const float coef[12] = {1.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f};
    float At(float u) const { return SplineEval(x, y, 4, coef, u); }
};

TEST_F(PieceChoice, InteriorNodeBelongsToTheIntervalOnItsLeft)
{
    EXPECT_EQ(At(1.0f), 11.0f);   // piece 0 at its right end, not piece 1's 20
    EXPECT_EQ(At(2.0f), 120.0f);  // piece 1 at its right end, not piece 2's 30
    EXPECT_EQ(At(1.5f), 70.0f);
}

TEST_F(PieceChoice, EndPiecesAreExtendedNotClamped)
{
    EXPECT_EQ(At(0.0f), 10.0f);
    EXPECT_EQ(At(-4.0f), 6.0f);    // piece 0 below the table
    EXPECT_EQ(At(3.0f), 29.0f);    // piece 2 at the last node, not the last ordinate 40
    EXPECT_EQ(At(5.0f), 3.0f);     // piece 2 above the table: 30 - 27
}

// The constant-time lookup takes the piece the scan takes, whatever the spacing its step guess
// assumes: at the nodes and on either side of them, between them, beyond the ends and for a NaN.
TEST_F(PieceChoice, EvenLookupTakesThePieceTheScanTakes)
{
    const float uneven[4] = {0.0f, 0.5f, 2.0f, 3.0f};
    std::vector<float> points = {-4.0f, 0.25f, 0.75f, 1.5f, 2.5f, 5.0f, std::nanf("")};
    for (float node : x) {
        points.push_back(node);
        points.push_back(std::nextafter(node, -10.0f));
        points.push_back(std::nextafter(node, 10.0f));
    }
    for (const float* knots : {x, uneven}) {
        for (double inverseStep : {1.0, 0.37, 3.0}) {
            for (float u : points) {
                SCOPED_TRACE(testing::Message() << "u = " << u << ", inverse step " << inverseStep);
                const float scanned = SplineEval(knots, y, 4, coef, u);
                const float looked = SplineEvalEven(knots, y, 4, coef, inverseStep, u);
                if (std::isnan(scanned))
                    EXPECT_TRUE(std::isnan(looked));
                else
                    EXPECT_EQ(looked, scanned);
            }
        }
    }
}

TEST(SplineEval, TablesTooShortForAPieceGiveTheirOrdinate)
{
    const float x[1] = {1.0f}, y[1] = {5.0f}, coef[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(SplineEval(x, y, 1, coef, 3.0f), 5.0f);
    EXPECT_EQ(SplineEval(x, y, 0, coef, 3.0f), 0.0f);
}

TEST(PolyEval, HornerFromTheHighestPower)
{
    const float a[4] = {1.0f, -2.0f, 0.5f, 3.0f};  // 1 - 2x + 0.5x^2 + 3x^3
    EXPECT_EQ(PolyEval(a, 0.0f, 4), 1.0f);
    EXPECT_EQ(PolyEval(a, 2.0f, 4), 23.0f);
    EXPECT_EQ(PolyEval(a, -1.0f, 4), 0.5f);
    EXPECT_EQ(PolyEval(a, 2.0f, 2), -3.0f);  // only the first two terms
}

TEST(PolyEval, OneCoefficientIsAConstant)
{
    const float a[1] = {-7.25f};
    for (float x : {-1e6f, 0.0f, 3.0f, 1e6f}) EXPECT_EQ(PolyEval(a, x, 1), -7.25f);
}

}  // namespace

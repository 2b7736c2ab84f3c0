// Steam saturation pressure and temperature, and the moist-air properties at 14.696 psia.
//
// The expected figures are those of the reference evaluator, tests/reference/reference.py (the same
// fits and tables in double precision), rounded; they are not values of an outside steam table: the
// two saturation curves here come from different data and differ by about 0.4 % at 80 F. Unless a
// case says otherwise the tolerance is half a unit in the last digit shown, so a case fails exactly
// when the computed value would show other digits.
#include <gtest/gtest.h>

#include <cmath>

#include "properties/psychrometrics.h"
#include "properties/steam.h"

using namespace brona::detail;

namespace {

struct Case {
    float argument;
    float expected;
    float tolerance;
};

// ---- steam ----

TEST(SteamSatPressure, ReferenceFigures)
{
    const Case cases[] = {
        {80.0f, 0.5073f, 0.00005f},
        {212.0f, 14.699f, 0.0005f},
        {400.0f, 247.1f, 0.05f},
        {600.0f, 1541.0f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SteamSatPressure(c.argument), c.expected, c.tolerance) << "T = " << c.argument;
    }
}

TEST(SteamSatPressure, ClampedToTheTriplePointAndTheCriticalPoint)
{
    for (float t : {32.018f, 32.0f, 0.0f, -460.0f}) EXPECT_EQ(SteamSatPressure(t), 0.08866f) << "T = " << t;
    for (float t : {705.44f, 706.0f, 5000.0f}) EXPECT_EQ(SteamSatPressure(t), 3203.6f) << "T = " << t;
    // the fit meets the clamps: just inside each limit the pressure is the limit to about 0.01 %
    EXPECT_NEAR(SteamSatPressure(32.019f), 0.08866f, 0.00001f);
    EXPECT_NEAR(SteamSatPressure(705.43f), 3203.6f, 0.3f);
}

// 2 in.Hg (0.9823 psia) condenses at 101.08 F.
TEST(SteamSatTemperature, ReferenceFigures)
{
    const Case cases[] = {
        {1.0f, 101.7f, 0.05f},
        {14.696f, 211.99f, 0.005f},  // the 14-point spline does not give 212 exactly
        {psiaPerInHg * 2.0f, 101.08f, 0.005f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SteamSatTemperature(c.argument), c.expected, c.tolerance) << "p = " << c.argument;
    }
}

TEST(SteamSatTemperature, ClampedToTheTriplePointAndTheCriticalPoint)
{
    for (float p : {0.08866f, 0.05f, 0.0f, -1.0f}) EXPECT_EQ(SteamSatTemperature(p), 32.018f) << "p = " << p;
    for (float p : {3203.6f, 4000.0f, 1e30f}) EXPECT_EQ(SteamSatTemperature(p), 705.44f) << "p = " << p;
    // the spline's end nodes are the limits, so it meets the clamps too
    EXPECT_NEAR(SteamSatTemperature(0.08867f), 32.018f, 0.01f);
    EXPECT_NEAR(SteamSatTemperature(3203.5f), 705.44f, 0.01f);
}

// Condenser backpressures run from 0.5 to 10 in.Hg. The spline through 14 points of the pressure fit
// returns the pressure to about a quarter of a percent and the condensing temperature to 0.07 F (the worst
// of both is at 0.5 in.Hg: 0.255 % and 0.071 F); the tolerances leave a little room above those worsts. The
// temperature must also rise with the pressure, or the unit model's curtailment would not settle.
TEST(SteamSatTemperature, RoundTripsOverTheCondenserRange)
{
    float previous = 0.0f;
    for (int k = 0; k <= 950; ++k) {
        float inHg = 0.5f + 0.01f * static_cast<float>(k);
        float p = psiaPerInHg * inHg;
        float t = SteamSatTemperature(p);
        EXPECT_NEAR(SteamSatPressure(t), p, 0.003f * p) << inHg << " in.Hg";
        EXPECT_NEAR(SteamSatTemperature(SteamSatPressure(t)), t, 0.08f) << inHg << " in.Hg";
        EXPECT_GT(t, previous) << inHg << " in.Hg";
        previous = t;
    }
}

// ---- moist air ----

TEST(PsySatPressure, ReferenceFiguresAndExtendedEnds)
{
    EXPECT_NEAR(PsySatPressure(80.0f), 0.5093f, 0.00005f);
    // below -30 F the first cubic piece goes on: about 0.0019 psia at -40 F, where a clamp would hold the
    // -30 F value of 0.0035 psia
    EXPECT_NEAR(PsySatPressure(-40.0f), 0.0019f, 0.00005f);
    // above 200 F the last piece goes on past the 11.56 psia at 200 F
    EXPECT_GT(PsySatPressure(250.0f), 2.0f * PsySatPressure(200.0f));
}

TEST(PsySatHumidity, StaysFiniteAtAndAboveBoiling)
{
    // the dry-air pressure is held at 0.01 psia once p comes within 0.01 psia of 14.696
    EXPECT_NEAR(PsySatHumidity(220.0f), 1064.0f, 0.5f);
    for (float t : {212.0f, 230.0f, 300.0f}) EXPECT_TRUE(std::isfinite(PsySatHumidity(t))) << "T = " << t;
}

TEST(PsySatEnthalpy, ReferenceFigures)
{
    const Case cases[] = {
        {32.0f, 11.73f, 0.005f},
        {60.0f, 26.45f, 0.005f},
        {80.0f, 43.69f, 0.005f},
        {100.0f, 71.74f, 0.005f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PsySatEnthalpy(c.argument), c.expected, c.tolerance) << "T = " << c.argument;
    }
}

TEST(PsyHumidityRatio, SaturatedWhenWetBulbIsDryBulbAndNegativeWhenVeryDry)
{
    for (float t : {0.0f, 60.0f, 95.0f}) EXPECT_NEAR(PsyHumidityRatio(t, t), PsySatHumidity(t), 1e-6f) << "T = " << t;
    EXPECT_LT(PsyHumidityRatio(120.0f, 60.0f), 0.0f);  // hotter than dry air of the same enthalpy
}

// Numerator and denominator are one expression, so the ratio is 1 to the bit, in the table or beyond it.
TEST(PsyRelHumidity, SaturatedAirIsExactlyOneHundred)
{
    for (float t : {-60.0f, -40.0f, -30.0f, 0.0f, 32.0f, 55.5f, 80.0f, 150.0f, 200.0f, 212.0f, 250.0f}) {
        EXPECT_EQ(PsyRelHumidity(t, t), 100.0f) << "T = " << t;
    }
}

TEST(PsyDryBulb, ReferenceFigures)
{
    struct DryBulbCase {
        float wetBulb, relHumidity, expected, tolerance;
    };
    const DryBulbCase cases[] = {
        {72.76f, 60.0f, 83.72f, 0.005f},
        {-10.0f, 60.0f, -9.24f, 0.005f},
        {60.0f, 100.0f, 60.0f, 0.05f},   // saturated: the wet bulb itself
        {60.0f, 0.0f, 110.2f, 0.05f},    // toward the dry air of the same enthalpy
    };
    for (const DryBulbCase& c : cases) {
        EXPECT_NEAR(PsyDryBulb(c.wetBulb, c.relHumidity), c.expected, c.tolerance)
            << "Twb = " << c.wetBulb << ", RH = " << c.relHumidity;
    }
    EXPECT_LT(PsyDryBulb(60.0f, 0.0f), PsySatEnthalpy(60.0f) / 0.24f);
}

// Over the weather the range of cases makes up, the dry bulb found gives back its humidity to the
// bisection's 0.001 points (a little slack for the rounding of the relative humidity itself).
TEST(PsyDryBulb, MeetsTheHumidityItWasAskedFor)
{
    for (float wetBulb = -10.0f; wetBulb <= 85.0f; wetBulb += 5.0f) {
        for (float rh = 10.0f; rh <= 100.0f; rh += 10.0f) {
            float dryBulb = PsyDryBulb(wetBulb, rh);
            EXPECT_GE(dryBulb, wetBulb);
            EXPECT_NEAR(PsyRelHumidity(dryBulb, wetBulb), rh, 0.0011f) << "Twb = " << wetBulb << ", RH = " << rh;
        }
    }
}

// A humidity above 100 is never met: every trial is too dry, the upper bound closes on the wet bulb and
// the 25th midpoint is the wet bulb to within a few single-precision steps.
TEST(PsyDryBulb, HumidityAboveOneHundredEndsAtTheWetBulb)
{
    for (float wetBulb : {20.0f, 60.0f, 80.0f}) {
        float dryBulb = PsyDryBulb(wetBulb, 120.0f);
        EXPECT_GE(dryBulb, wetBulb);
        EXPECT_LT(dryBulb, wetBulb + 0.0001f);
    }
}

}  // namespace

#include "properties/steam.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "properties/rounded_exp.h"
#include "properties/spline.h"
#include "properties/table_math.h"

namespace brona::detail {

namespace {

constexpr float lowestTemperature = 32.018f;   // F, triple point
constexpr float highestTemperature = 705.44f;  // F, critical point
constexpr float lowestPressure = 0.08866f;     // psia, saturation pressure at the triple point
constexpr float highestPressure = 3203.6f;     // psia, critical pressure

// Saturation pressure of water, ln(p / 3203.6 psia) = c / x + sum a_k x^k with x = T / 705.44 (T in F,
// divided by the critical temperature in F; no absolute scale). A fit over the whole saturation line,
// triple point to critical point.
constexpr float saturationInverseTerm = -4.9625603e-05f;  // c
constexpr int saturationTermCount = 9;
constexpr float saturationPowerTerms[saturationTermCount] = {
    -11.885473f,  // 0
    33.01416f,    // 1
    -55.269653f,  // 2
    79.41536f,    // 3
    -90.980545f,  // 4
    75.363266f,   // 5
    -38.96599f,   // 6
    9.628195f,    // 7
    -0.3192659f,  // 8
};

// The power terms at x by Estrin's scheme, whose chains of dependent steps are a third as long as
// those of Horner's rule, as the float Horner's rule (PolyEval) rounds to. The two sums differ by less
// than 2^-38 (16 roundings of terms below 400 in magnitude, for 0 < x <= 1). A double holds 29 more
// bits than a float: for a sum of magnitude 1/2 or more, that is within 2^15 units of its last place,
// so outside 2^16 units of the point halfway between two floats both round alike; nearer it, or for a
// smaller sum, Horner's rule itself is taken.
float PowerTerms(float x)
{
    const double xd = x, x2 = xd * xd, x4 = x2 * x2, x8 = x4 * x4;
    const float* a = saturationPowerTerms;
    const double low = (a[0] + xd * a[1]) + x2 * (a[2] + xd * a[3]);
    const double high = (a[4] + xd * a[5]) + x2 * (a[6] + xd * a[7]);
    const double sum = low + x4 * high + x8 * a[8];
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    constexpr uint64_t halfway = uint64_t(1) << 28, near = uint64_t(1) << 16;
    const uint64_t below = bits & ((halfway << 1) - 1);  // the bits the float drops
    const bool large = ((bits >> 52) & 0x7ff) >= 1023 - 1;  // |sum| >= 1/2
    if (!large || !(x > 0.0f && x <= 1.0f) || (below > halfway - near && below < halfway + near))
        return PolyEval(saturationPowerTerms, x, saturationTermCount);
    return static_cast<float>(sum);
}

// SteamSatPressure with the power terms and the scaled exponential (the float of scale exp(x)) it is
// given: PowerTerms and RoundedExp while the program runs, PolyEval and table_math's while the
// compiler builds the inverse table.
template <class Polynomial, class ScaledExponential>
constexpr float SaturationPressure(float temperature, Polynomial powerTerms, ScaledExponential scaledExp)
{
    if (temperature <= lowestTemperature) return lowestPressure;
    if (temperature >= highestTemperature) return highestPressure;
    // x and s are stored in single precision, like every other stored step
    float x = static_cast<float>(static_cast<double>(temperature) / highestTemperature);
    float s = powerTerms(x);
    double exponent = static_cast<double>(s) + static_cast<double>(saturationInverseTerm) / x;
    return scaledExp(exponent, static_cast<double>(highestPressure));
}

// Saturation temperature as a spline of T over ln p through points of the pressure fit, equally spaced
// in temperature from the triple point to the critical point; fitted by the compiler.
constexpr int inverseNodeCount = 14;

struct InverseSpline {
    float temperature[inverseNodeCount]{};  // F
    float logPressure[inverseNodeCount]{};  // ln(psia)
    float coefficients[3 * inverseNodeCount]{};
};

constexpr InverseSpline FitInverseSpline()
{
    InverseSpline s;
    for (int i = 0; i < inverseNodeCount; ++i) {
        double step = (static_cast<double>(highestTemperature) - lowestTemperature) / (inverseNodeCount - 1);
        s.temperature[i] = static_cast<float>(lowestTemperature + step * i);
    }
    // the end nodes are the limits themselves, whatever the rounding of the steps
    s.temperature[0] = lowestTemperature;
    s.temperature[inverseNodeCount - 1] = highestTemperature;
    for (int i = 0; i < inverseNodeCount; ++i) {
        const float pressure = SaturationPressure(
            s.temperature[i], [](float x) { return PolyEval(saturationPowerTerms, x, saturationTermCount); },
            [](double x, double scale) { return static_cast<float>(scale * table_math::Exp(x)); });
        s.logPressure[i] = static_cast<float>(table_math::Log(static_cast<double>(pressure)));
    }
    SplineFit(s.logPressure, s.temperature, inverseNodeCount, s.coefficients);
    return s;
}

constexpr InverseSpline inverseSpline = FitInverseSpline();

}  // namespace

float SteamSatPressure(float temperature)
{
    return SaturationPressure(temperature, PowerTerms, [](double x, double scale) { return RoundedExp(x, scale); });
}

void SteamSatPressures(const float* temperatures, float* pressures, int count)
{
    for (int i = 0; i < count; ++i) pressures[i] = SteamSatPressure(temperatures[i]);
}

float SteamSatTemperature(float pressure)
{
    if (pressure <= lowestPressure) return lowestTemperature;
    if (pressure >= highestPressure) return highestTemperature;
    float logPressure = static_cast<float>(std::log(static_cast<double>(pressure)));
    return SplineEval(inverseSpline.logPressure, inverseSpline.temperature, inverseNodeCount,
                      inverseSpline.coefficients, logPressure);
}

}  // namespace brona::detail

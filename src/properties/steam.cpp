#include "properties/steam.h"

#include <cmath>

#include "properties/spline.h"
#include "properties/table_math.h"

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

// SteamSatPressure with the exponential it is given: the library's while the program runs,
// table_math's while the compiler builds the inverse table.
template <class Exponential>
constexpr float SaturationPressure(float temperature, Exponential exp)
{
    if (temperature <= lowestTemperature) return lowestPressure;
    if (temperature >= highestTemperature) return highestPressure;
    // x and s are stored in single precision, like every other stored step
    float x = static_cast<float>(static_cast<double>(temperature) / highestTemperature);
    float s = PolyEval(saturationPowerTerms, x, saturationTermCount);
    double exponent = static_cast<double>(s) + static_cast<double>(saturationInverseTerm) / x;
    return static_cast<float>(highestPressure * exp(exponent));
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
        const float pressure = SaturationPressure(s.temperature[i], table_math::Exp);
        s.logPressure[i] = static_cast<float>(table_math::Log(static_cast<double>(pressure)));
    }
    SplineFit(s.logPressure, s.temperature, inverseNodeCount, s.coefficients);
    return s;
}

constexpr InverseSpline inverseSpline = FitInverseSpline();

}  // namespace

float SteamSatPressure(float temperature)
{
    return SaturationPressure(temperature, [](double exponent) { return std::exp(exponent); });
}

float SteamSatTemperature(float pressure)
{
    if (pressure <= lowestPressure) return lowestTemperature;
    if (pressure >= highestPressure) return highestTemperature;
    float logPressure = static_cast<float>(std::log(static_cast<double>(pressure)));
    return SplineEval(inverseSpline.logPressure, inverseSpline.temperature, inverseNodeCount,
                      inverseSpline.coefficients, logPressure);
}

#include "properties/psychrometrics.h"

#include <algorithm>
#include <cmath>

#include "properties/rounded_exp.h"
#include "properties/spline.h"
#include "properties/table_math.h"

namespace {

constexpr float barometricPressure = 14.696f;    // psia, standard atmosphere; never changed
constexpr float dryAirSpecificHeat = 0.24f;      // Btu/lb F
constexpr float vaporEnthalpyAtZero = 1061.0f;   // Btu/lb, water vapour at 0 F
constexpr float vaporSpecificHeat = 0.444f;      // Btu/lb F
constexpr float molecularWeightRatio = 0.62198f; // water to dry air
constexpr float dryAirPressureFloor = 0.01f;     // psia; keeps the humidity ratio finite near boiling
constexpr float dryBulbTolerance = 0.001f;       // percentage points of relative humidity
constexpr int dryBulbEvaluationLimit = 25;       // relative-humidity evaluations at most

// Saturation table on a 10 F axis from -30 F to 200 F: the saturation humidity ratio at 14.696 psia
// (lb water / lb dry air). The spline interpolates ln of the saturation vapour pressure (ln psia)
// that each entry gives.
constexpr int saturationNodeCount = 24;
constexpr float saturationTemperature[saturationNodeCount] = {
    -30.0f, -20.0f, -10.0f, 0.0f,   10.0f,  20.0f,  30.0f,  40.0f,  50.0f,  60.0f,  70.0f,  80.0f,
    90.0f,  100.0f, 110.0f, 120.0f, 130.0f, 140.0f, 150.0f, 160.0f, 170.0f, 180.0f, 190.0f, 200.0f,
};
constexpr double saturationInverseStep = 0.1;  // per F, the axis steps 10 F
constexpr float SaturationTable[saturationNodeCount] = {
    0.0001464f,  //  0: -30 F
    0.000263f,   //  1: -20 F
    0.0004606f,  //  2: -10 F
    0.0007872f,  //  3:   0 F
    0.001315f,   //  4:  10 F
    0.002152f,   //  5:  20 F
    0.003454f,   //  6:  30 F
    0.005213f,   //  7:  40 F
    0.007658f,   //  8:  50 F
    0.01108f,    //  9:  60 F
    0.01582f,    // 10:  70 F
    0.02233f,    // 11:  80 F
    0.03118f,    // 12:  90 F
    0.04319f,    // 13: 100 F
    0.05944f,    // 14: 110 F
    0.08149f,    // 15: 120 F
    0.1116f,     // 16: 130 F
    0.1534f,     // 17: 140 F
    0.2125f,     // 18: 150 F
    0.299f,      // 19: 160 F
    0.4327f,     // 20: 170 F
    0.6578f,     // 21: 180 F
    1.099f,      // 22: 190 F
    2.295f,      // 23: 200 F
};

// ln p at each node and the spline of ln p over T, fitted by the compiler.
struct SaturationSpline {
    float logPressure[saturationNodeCount]{};           // ln psia
    float coefficients[3 * saturationNodeCount]{};
};

constexpr SaturationSpline FitSaturationSpline()
{
    SaturationSpline s;
    for (int i = 0; i < saturationNodeCount; ++i) {
        double w = SaturationTable[i];
        double p = barometricPressure * w / (w + molecularWeightRatio);  // psia
        s.logPressure[i] = static_cast<float>(table_math::Log(p));
    }
    SplineFit(saturationTemperature, s.logPressure, saturationNodeCount, s.coefficients);
    return s;
}

constexpr SaturationSpline saturationSpline = FitSaturationSpline();

// Between the nodes the spline of ln p; below -30 F and above 200 F its end pieces, unbounded. Inline
// here: the tower model's enthalpies are made of it.
inline float SaturationPressure(float temperature)
{
    float logPressure = SplineEvalEven(saturationTemperature, saturationSpline.logPressure, saturationNodeCount,
                                       saturationSpline.coefficients, saturationInverseStep, temperature);
    return RoundedExp(static_cast<double>(logPressure));
}

// The dry-air partial pressure is held at 0.01 psia or more, so near and above boiling the result grows
// large instead of failing.
inline float SaturationHumidity(float temperature)
{
    float p = SaturationPressure(temperature);
    double dryAir = std::max(static_cast<double>(dryAirPressureFloor), static_cast<double>(barometricPressure) - p);
    return static_cast<float>(molecularWeightRatio * static_cast<double>(p) / dryAir);
}

inline float VaporEnthalpy(float temperature)
{
    return static_cast<float>(vaporEnthalpyAtZero + static_cast<double>(vaporSpecificHeat) * temperature);
}

// Inline, so that the enthalpies computed side by side overlap.
inline float SaturationEnthalpy(float temperature)
{
    float w = SaturationHumidity(temperature);
    float hv = VaporEnthalpy(temperature);
    return static_cast<float>(static_cast<double>(dryAirSpecificHeat) * temperature + static_cast<double>(w) * hv);
}

}  // namespace

float PsySatPressure(float temperature)
{
    return SaturationPressure(temperature);
}

// The dry-air partial pressure is held at 0.01 psia or more, so near and above boiling the result grows
// large instead of failing.
float PsySatHumidity(float temperature)
{
    return SaturationHumidity(temperature);
}

float PsyVaporEnthalpy(float temperature)
{
    return VaporEnthalpy(temperature);
}

float PsySatEnthalpy(float temperature)
{
    return SaturationEnthalpy(temperature);
}

void PsySatEnthalpies(const float* temperatures, float* enthalpies, int count)
{
    for (int i = 0; i < count; ++i) enthalpies[i] = SaturationEnthalpy(temperatures[i]);
}

// The humidity ratio at which air at the dry bulb has the saturation enthalpy of the wet bulb. Not
// clamped: very dry combinations give a negative ratio.
float PsyHumidityRatio(float dryBulb, float wetBulb)
{
    float hs = PsySatEnthalpy(wetBulb);
    float hv = PsyVaporEnthalpy(dryBulb);
    return static_cast<float>((hs - static_cast<double>(dryAirSpecificHeat) * dryBulb) / hv);
}

float PsyVaporPressure(float dryBulb, float wetBulb)
{
    float w = PsyHumidityRatio(dryBulb, wetBulb);
    return static_cast<float>(static_cast<double>(barometricPressure) * w / (static_cast<double>(w) + molecularWeightRatio));
}

// Saturated air at the dry bulb is the same expression with the wet bulb set to the dry bulb, so
// PsyRelHumidity(T, T) is exactly 100.
float PsyRelHumidity(float dryBulb, float wetBulb)
{
    float actual = PsyVaporPressure(dryBulb, wetBulb);
    float saturated = PsyVaporPressure(dryBulb, dryBulb);
    return static_cast<float>(100.0 * actual / saturated);
}

// Bisection on the dry bulb between the wet bulb (saturated air) and the dry bulb of perfectly dry air
// with the same enthalpy. The answer is the last midpoint tried: on meeting the relative humidity to
// 0.001 points, or after 25 evaluations (a humidity above 100 is never met and ends just above the wet
// bulb).
float PsyDryBulb(float wetBulb, float relHumidity)
{
    float lower = wetBulb;
    float upper = static_cast<float>(PsySatEnthalpy(wetBulb) / static_cast<double>(dryAirSpecificHeat));
    float middle = lower;
    for (int k = 1; k <= dryBulbEvaluationLimit; ++k) {
        middle = static_cast<float>((static_cast<double>(lower) + upper) / 2.0);
        float r = PsyRelHumidity(middle, wetBulb);
        if (std::fabs(r - relHumidity) < dryBulbTolerance) return middle;
        if (relHumidity < r) {
            lower = middle;  // too humid, so too cold
        } else {
            upper = middle;
        }
    }
    return middle;
}

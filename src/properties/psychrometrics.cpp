#include "properties/psychrometrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "properties/lanes.h"
#include "properties/rounded_exp.h"
#include "properties/spline.h"
#include "properties/table_math.h"

namespace brona::detail {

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

// The spline's pieces widened to double, one row per interval, so that a lane reads its row in one
// place: the same values the float table holds.
struct SaturationPiece {
    double logPressure, b, c, d;  // ln psia at the knot, and the cubic's terms
};
struct SaturationPieces {
    SaturationPiece row[saturationNodeCount]{};
};
constexpr SaturationPieces WidenSaturationPieces()
{
    SaturationPieces p;
    for (int i = 0; i < saturationNodeCount; ++i)
        p.row[i] = {saturationSpline.logPressure[i], saturationSpline.coefficients[3 * i],
                    saturationSpline.coefficients[3 * i + 1], saturationSpline.coefficients[3 * i + 2]};
    return p;
}
constexpr SaturationPieces saturationPieces = WidenSaturationPieces();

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

// SaturationEnthalpy of four temperatures at once: lane by lane the same operations in the same order,
// so the same floats. A lane the scalar code would settle otherwise (a NaN, the exponential's rare
// cases) is marked in alone; its value is to be taken from SaturationEnthalpy.
[[gnu::always_inline]] inline void SaturationEnthalpyLanes(const float* temperatures, float* enthalpies,
                                                          lanes::Bits& alone)
{
    using lanes::Doubles, lanes::Floats;
    static_assert(lanes::width == 4);
    Floats t;
    std::memcpy(&t, temperatures, sizeof t);
    const Doubles td = __builtin_convertvector(t, Doubles);
    lanes::MaskOf(td != td, alone);  // a NaN
    // each lane's interval as SplineEvalEven finds it (a NaN's is settled alone)
    int interval[lanes::width];
    for (int l = 0; l < lanes::width; ++l) {
        const int i =
            SplineIntervalEven(saturationTemperature, saturationNodeCount, saturationInverseStep, temperatures[l]);
        interval[l] = i < 0 ? 0 : i;
    }
    const SaturationPiece* piece[lanes::width];
    for (int l = 0; l < lanes::width; ++l) piece[l] = &saturationPieces.row[interval[l]];
    // the spline's piece, as SplinePiece takes it (a vector is filled whole: lane by lane it would be
    // written through memory)
    const Doubles knot = {saturationTemperature[interval[0]], saturationTemperature[interval[1]],
                          saturationTemperature[interval[2]], saturationTemperature[interval[3]]};
    const Doubles dx = td - knot;
    const Doubles b = {piece[0]->b, piece[1]->b, piece[2]->b, piece[3]->b};
    const Doubles c = {piece[0]->c, piece[1]->c, piece[2]->c, piece[3]->c};
    const Doubles d = {piece[0]->d, piece[1]->d, piece[2]->d, piece[3]->d};
    const Doubles y = {piece[0]->logPressure, piece[1]->logPressure, piece[2]->logPressure, piece[3]->logPressure};
    Doubles p = ((d * dx + c) * dx + b) * dx + y;
    lanes::ThroughFloat(p);  // ln p
    RoundedExpLanes(p, alone);
    lanes::ThroughFloat(p);
    // the humidity and the enthalpy, as SaturationHumidity and SaturationEnthalpy take them
    const Doubles dryAirLeft = static_cast<double>(barometricPressure) - p;
    Doubles dryAir = Doubles{} + static_cast<double>(dryAirPressureFloor);
    lanes::Bits floorBelow;
    lanes::MaskOf(dryAir < dryAirLeft, floorBelow);
    lanes::Take(floorBelow, dryAirLeft, dryAir);
    Doubles w = static_cast<double>(molecularWeightRatio) * p / dryAir;
    lanes::ThroughFloat(w);
    Doubles hv = static_cast<double>(vaporEnthalpyAtZero) + static_cast<double>(vaporSpecificHeat) * td;
    lanes::ThroughFloat(hv);
    const Floats h = __builtin_convertvector(static_cast<double>(dryAirSpecificHeat) * td + w * hv, Floats);
    std::memcpy(enthalpies, &h, sizeof h);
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

namespace {

// PsySatEnthalpies of a count that is a multiple of four, four at a time; the rare lanes to be settled
// alone are looked for once for a block of them, so that no step waits on the one before. The clones
// stay inside this file: clang links target_clones only where every declaration carries them.
BRONA_LANE_CLONES
void EnthalpiesInLanes(const float* temperatures, float* enthalpies, int count)
{
    constexpr int blockSteps = 16, block = blockSteps * lanes::width;
    for (int start = 0; start < count; start += block) {
        const int end = std::min(count, start + block);
        lanes::Bits alone[blockSteps], anyAlone = {};
        for (int i = start, step = 0; i < end; i += lanes::width, ++step) {
            SaturationEnthalpyLanes(temperatures + i, enthalpies + i, alone[step]);
            anyAlone |= alone[step];
        }
        if (!lanes::Any(anyAlone)) continue;
        for (int k = start; k < end; ++k)
            if (alone[(k - start) / lanes::width][(k - start) % lanes::width])
                enthalpies[k] = SaturationEnthalpy(temperatures[k]);
    }
}

}  // namespace

// The last few one at a time: a lone value is had sooner so, a lane step's chain being the longer.
void PsySatEnthalpies(const float* temperatures, float* enthalpies, int count)
{
    const int whole = count - count % lanes::width;
    if (whole > 0) EnthalpiesInLanes(temperatures, enthalpies, whole);
    for (int k = whole; k < count; ++k) enthalpies[k] = SaturationEnthalpy(temperatures[k]);
}

namespace {

// The humidity ratio at which air at the dry bulb has the given enthalpy, Btu/lb, that of saturated
// air at the wet bulb.
float HumidityRatioOf(float dryBulb, float wetBulbEnthalpy)
{
    float hv = PsyVaporEnthalpy(dryBulb);
    return static_cast<float>((wetBulbEnthalpy - static_cast<double>(dryAirSpecificHeat) * dryBulb) / hv);
}

float VaporPressureOf(float w)
{
    return static_cast<float>(static_cast<double>(barometricPressure) * w / (static_cast<double>(w) + molecularWeightRatio));
}

// PsyRelHumidity with the wet bulb's saturation enthalpy given.
float RelHumidityOf(float dryBulb, float wetBulbEnthalpy)
{
    float actual = VaporPressureOf(HumidityRatioOf(dryBulb, wetBulbEnthalpy));
    float saturated = VaporPressureOf(HumidityRatioOf(dryBulb, SaturationEnthalpy(dryBulb)));
    return static_cast<float>(100.0 * actual / saturated);
}

}  // namespace

// The humidity ratio at which air at the dry bulb has the saturation enthalpy of the wet bulb. Not
// clamped: very dry combinations give a negative ratio.
float PsyHumidityRatio(float dryBulb, float wetBulb)
{
    return HumidityRatioOf(dryBulb, SaturationEnthalpy(wetBulb));
}

float PsyVaporPressure(float dryBulb, float wetBulb)
{
    return VaporPressureOf(PsyHumidityRatio(dryBulb, wetBulb));
}

// Saturated air at the dry bulb is the same expression with the wet bulb set to the dry bulb, so
// PsyRelHumidity(T, T) is exactly 100.
float PsyRelHumidity(float dryBulb, float wetBulb)
{
    return RelHumidityOf(dryBulb, SaturationEnthalpy(wetBulb));
}

// Bisection on the dry bulb between the wet bulb (saturated air) and the dry bulb of perfectly dry air
// with the same enthalpy. The answer is the last midpoint tried: on meeting the relative humidity to
// 0.001 points, or after 25 evaluations (a humidity above 100 is never met and ends just above the wet
// bulb). The wet bulb's enthalpy is formed once.
float PsyDryBulb(float wetBulb, float relHumidity)
{
    const float wetBulbEnthalpy = SaturationEnthalpy(wetBulb);
    float lower = wetBulb;
    float upper = static_cast<float>(wetBulbEnthalpy / static_cast<double>(dryAirSpecificHeat));
    float middle = lower;
    for (int k = 1; k <= dryBulbEvaluationLimit; ++k) {
        middle = static_cast<float>((static_cast<double>(lower) + upper) / 2.0);
        float r = RelHumidityOf(middle, wetBulbEnthalpy);
        if (std::fabs(r - relHumidity) < dryBulbTolerance) return middle;
        if (relHumidity < r) {
            lower = middle;  // too humid, so too cold
        } else {
            upper = middle;
        }
    }
    return middle;
}

}  // namespace brona::detail

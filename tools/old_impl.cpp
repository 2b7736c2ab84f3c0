// The number formatter, the two roundings and the property routines as they were before the digit
// paths, the inline roundings and the evenly spaced interval lookup: the reference the identity
// checker compares the program's routines with. Kept as they were written; only their names moved
// into the namespace old_impl.
#include "old_impl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace old_impl {

// ---- formatter and roundings

namespace {

int32_t Saturate(long double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0L) return INT32_MAX;
    if (x <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(x);
}

void Stars(char* out, int width)
{
    std::memset(out, '*', static_cast<size_t>(width));
    out[width] = '\0';
}

}  // namespace

int32_t RoundHalfAway(double x)
{
    long double v = x;
    return Saturate(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L));
}

int32_t RoundUp(double x)
{
    return Saturate(std::trunc(static_cast<long double>(x) + 0.5L));
}

void FormatInt(char* out, int32_t value, int width)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, digits);
}

void FormatReal(char* out, double value, int width, int decimals)
{
    if (!std::isfinite(value)) {
        Stars(out, width);
        return;
    }
    // Scaling a float or double by at most 10^6 is exact in long double, so halves are seen as halves.
    long double scale = std::pow(10.0L, decimals);
    long double scaled = std::floor(std::fabs(static_cast<long double>(value)) * scale + 0.5L);
    if (scaled > 1e18L) {
        Stars(out, width);
        return;
    }
    unsigned long long units = static_cast<unsigned long long>(scaled);
    unsigned long long whole = units / static_cast<unsigned long long>(scale);
    unsigned long long frac = units % static_cast<unsigned long long>(scale);
    bool negative = value < 0 && units != 0;
    char text[48];
    int n;
    if (decimals > 0)
        n = std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "", whole, decimals, frac);
    else
        n = std::snprintf(text, sizeof text, "%s%llu.", negative ? "-" : "", whole);
    if (n > width && whole == 0) {
        // no room for the zero before the point: drop it, as a fixed-point field does
        char* zero = std::strchr(text, '0');
        std::memmove(zero, zero + 1, std::strlen(zero));
        --n;
    }
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, text);
}

// ---- spline and polynomial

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
    double dx = static_cast<double>(u) - x[i];
    double b = coef[3 * i], c = coef[3 * i + 1], d = coef[3 * i + 2];
    return static_cast<float>(((d * dx + c) * dx + b) * dx + y[i]);
}

// Horner's rule from the highest power down; n < 1 (no coefficients) gives 0.
float PolyEval(const float* a, float x, int n)
{
    if (n < 1) return 0.0f;
    double s = a[n - 1];
    for (int k = n - 2; k >= 0; --k) s = s * x + a[k];
    return static_cast<float>(s);
}

// ---- steam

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

// Saturation temperature as a spline of T over ln p through points of the pressure fit, equally spaced
// in temperature from the triple point to the critical point; built on the first call that needs it.
constexpr int inverseNodeCount = 14;
bool inverseBuilt = false;
float inverseTemperature[inverseNodeCount];    // F
float inverseLogPressure[inverseNodeCount];    // ln(psia)
float inverseCoefficients[3 * inverseNodeCount];

void BuildInverseTable()
{
    inverseBuilt = true;
    for (int i = 0; i < inverseNodeCount; ++i) {
        double step = (static_cast<double>(highestTemperature) - lowestTemperature) / (inverseNodeCount - 1);
        inverseTemperature[i] = static_cast<float>(lowestTemperature + step * i);
    }
    // the end nodes are the limits themselves, whatever the rounding of the steps
    inverseTemperature[0] = lowestTemperature;
    inverseTemperature[inverseNodeCount - 1] = highestTemperature;
    for (int i = 0; i < inverseNodeCount; ++i) {
        inverseLogPressure[i] = static_cast<float>(std::log(static_cast<double>(SteamSatPressure(inverseTemperature[i]))));
    }
    SplineFit(inverseLogPressure, inverseTemperature, inverseNodeCount, inverseCoefficients);
}

}  // namespace

float SteamSatPressure(float temperature)
{
    if (temperature <= lowestTemperature) return lowestPressure;
    if (temperature >= highestTemperature) return highestPressure;
    // x and s are stored in single precision, like every other stored step
    float x = static_cast<float>(static_cast<double>(temperature) / highestTemperature);
    float s = PolyEval(saturationPowerTerms, x, saturationTermCount);
    double exponent = static_cast<double>(s) + static_cast<double>(saturationInverseTerm) / x;
    return static_cast<float>(highestPressure * std::exp(exponent));
}

float SteamSatTemperature(float pressure)
{
    if (pressure <= lowestPressure) return lowestTemperature;
    if (pressure >= highestPressure) return highestTemperature;
    if (!inverseBuilt) BuildInverseTable();
    float logPressure = static_cast<float>(std::log(static_cast<double>(pressure)));
    return SplineEval(inverseLogPressure, inverseTemperature, inverseNodeCount, inverseCoefficients, logPressure);
}

// ---- psychrometrics

namespace {

constexpr float barometricPressure = 14.696f;    // psia, standard atmosphere; never changed
constexpr float dryAirSpecificHeat = 0.24f;      // Btu/lb F
constexpr float vaporEnthalpyAtZero = 1061.0f;   // Btu/lb, water vapour at 0 F
constexpr float vaporSpecificHeat = 0.444f;      // Btu/lb F
constexpr float molecularWeightRatio = 0.62198f; // water to dry air
constexpr float dryAirPressureFloor = 0.01f;     // psia; keeps the humidity ratio finite near boiling
constexpr float dryBulbTolerance = 0.001f;       // percentage points of relative humidity
constexpr int dryBulbEvaluationLimit = 25;       // relative-humidity evaluations at most

// Saturation table on a 10 F axis from -30 F to 200 F. Tabulated as saturation humidity ratio at
// 14.696 psia (lb water / lb dry air); the one-time preparation turns each entry into ln of the
// saturation vapour pressure (ln psia), which is what the spline interpolates.
constexpr int saturationNodeCount = 24;
constexpr float saturationTemperature[saturationNodeCount] = {
    -30.0f, -20.0f, -10.0f, 0.0f,   10.0f,  20.0f,  30.0f,  40.0f,  50.0f,  60.0f,  70.0f,  80.0f,
    90.0f,  100.0f, 110.0f, 120.0f, 130.0f, 140.0f, 150.0f, 160.0f, 170.0f, 180.0f, 190.0f, 200.0f,
};
float SaturationTable[saturationNodeCount] = {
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
float saturationCoefficients[3 * saturationNodeCount];  // spline of ln p over T
bool saturationPrepared = false;

void PrepareSaturationTable()
{
    for (float& entry : SaturationTable) {
        double w = entry;
        double p = barometricPressure * w / (w + molecularWeightRatio);  // psia
        entry = static_cast<float>(std::log(p));
    }
    SplineFit(saturationTemperature, SaturationTable, saturationNodeCount, saturationCoefficients);
    saturationPrepared = true;
}

}  // namespace

// Between the nodes the spline of ln p; below -30 F and above 200 F its end pieces, unbounded.
float PsySatPressure(float temperature)
{
    if (!saturationPrepared) PrepareSaturationTable();
    float logPressure = SplineEval(saturationTemperature, SaturationTable, saturationNodeCount,
                                   saturationCoefficients, temperature);
    return static_cast<float>(std::exp(static_cast<double>(logPressure)));
}

// The dry-air partial pressure is held at 0.01 psia or more, so near and above boiling the result grows
// large instead of failing.
float PsySatHumidity(float temperature)
{
    float p = PsySatPressure(temperature);
    double dryAir = std::max(static_cast<double>(dryAirPressureFloor), static_cast<double>(barometricPressure) - p);
    return static_cast<float>(molecularWeightRatio * static_cast<double>(p) / dryAir);
}

float PsyVaporEnthalpy(float temperature)
{
    return static_cast<float>(vaporEnthalpyAtZero + static_cast<double>(vaporSpecificHeat) * temperature);
}

float PsySatEnthalpy(float temperature)
{
    float w = PsySatHumidity(temperature);
    float hv = PsyVaporEnthalpy(temperature);
    return static_cast<float>(static_cast<double>(dryAirSpecificHeat) * temperature + static_cast<double>(w) * hv);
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

}  // namespace old_impl

// Cooling tower model: mechanical and natural draft towers anchored on their design point.
#include "model/tower_model.h"

#include <algorithm>
#include <cmath>

#include "model/error_codes.h"
#include "properties/psychrometrics.h"
#include "properties/units.h"

namespace brona::detail {

namespace {

constexpr float coolingThreshold = 5.0f;      // F; hot water this close to the wet bulb is not cooled
constexpr float flowThreshold = 0.01f;        // fraction of design flow at or below which nothing is cooled
constexpr float lowestWaterTemp = 32.0f;      // F, design and operating hot water
constexpr float highestWaterTemp = 140.0f;    // F
constexpr float lowestFlow = 100.0f;          // gpm, design and effective flow
constexpr float highestFlow = 2000000.0f;     // gpm
constexpr float tolerance = 0.005f;           // relative to the design characteristic
constexpr int evaluationLimit = 20;           // bisection steps

// Natural draft capacity: grows with the air's enthalpy rise and the square root of the draft.
constexpr float enthalpyDraftFactor = 0.3124f;  // F per (Btu/lb)
constexpr float capacityFactor = 90.59f;
constexpr float designCapacityFloor = 1e-30f;
constexpr float capacityFloor = 1e-10f;

// Four-point Chebyshev rule over the cooling range: fractions of the range, one weight each.
constexpr int chebyshevPoints = 4;
constexpr float chebyshevFraction[chebyshevPoints] = {0.1f, 0.4f, 0.6f, 0.9f};
constexpr float chebyshevWeight = 0.25f;

bool Outside(float value, float low, float high)
{
    return !(value >= low && value <= high);  // a NaN is outside too
}

// Natural draft capacity for a mean water temperature (its saturation enthalpy waterEnthalpy), the
// air it meets (its wet bulb's saturation enthalpy airEnthalpy, Btu/lb) and the cooling range.
float NaturalCapacity(float meanTemp, float waterEnthalpy, float dryBulb, float airEnthalpy, float range)
{
    const float draftTemp = meanTemp - dryBulb;
    const float enthalpyRise = waterEnthalpy - airEnthalpy;
    const double draft = std::max(0.0, double(enthalpyDraftFactor) * enthalpyRise + draftTemp);
    return static_cast<float>(double(capacityFactor) * enthalpyRise * std::sqrt(draft) / range);
}

// The terms of the characteristic that stay fixed while the cold water temperature is sought.
struct Conditions {
    bool natural;
    float hotTemp;      // F
    float dryBulb;      // F
    float wetBulb;      // F
    float airEnthalpy;  // Btu/lb, H(wet bulb), natural draft
    float massFlow;     // lb/h
    double rootMassFlow;
    float floor;        // smallest capacity divided by
};

Conditions MakeConditions(bool natural, float hotTemp, float dryBulb, float wetBulb, float flow, float floor)
{
    const float massFlow = poundsPerHourPerGpm * flow;
    return {natural, hotTemp, dryBulb, wetBulb, natural ? PsySatEnthalpy(wetBulb) : 0.0f,
            massFlow, std::sqrt(double(massFlow)), floor};
}

// The most saturation enthalpies one characteristic takes.
constexpr int enthalpiesPerCharacteristic = 2 * chebyshevPoints;

// The water and air temperatures of the Chebyshev points (F), water then air at each point.
void MerkelTemps(float hotTemp, float coldTemp, float meanTemp, float wetBulb, float* temps)
{
    for (int k = 0; k < chebyshevPoints; ++k) {
        const double w = chebyshevFraction[k];
        temps[2 * k] = static_cast<float>(coldTemp + w * (double(hotTemp) - coldTemp));
        temps[2 * k + 1] = static_cast<float>(wetBulb + w * (double(meanTemp) - wetBulb));
    }
}

// MerkelSum from the saturation enthalpies at the temperatures MerkelTemps gives.
float MerkelSumOf(const float* enthalpies, int16_t& errorCode)
{
    float sum = 0.0f;
    for (int k = 0; k < chebyshevPoints; ++k) {
        const float drivingForce = enthalpies[2 * k] - enthalpies[2 * k + 1];
        if (!(drivingForce > 0.0f)) {
            errorCode = unstableTower;
            return sum;
        }
        sum = static_cast<float>(sum + double(chebyshevWeight) / drivingForce);
    }
    return sum;
}

// The temperatures whose saturation enthalpies the characteristic at a cold water temperature takes
// (the mean water temperature of a natural draft tower, the Merkel points of a mechanical one); their
// count.
int CharacteristicTemps(const Conditions& at, float coldTemp, float* temps)
{
    const float meanTemp = (at.hotTemp + coldTemp) / 2.0f;
    if (at.natural) {
        temps[0] = meanTemp;
        return 1;
    }
    MerkelTemps(at.hotTemp, coldTemp, meanTemp, at.wetBulb, temps);
    return enthalpiesPerCharacteristic;
}

// Tower characteristic at a cold water temperature, for either draft, from the enthalpies at the
// temperatures CharacteristicTemps gives; falls as the cold water warms.
float CharacteristicOf(const Conditions& at, float coldTemp, const float* enthalpies, int16_t& errorCode)
{
    const float meanTemp = (at.hotTemp + coldTemp) / 2.0f;
    if (at.natural) {
        const float capacity =
            NaturalCapacity(meanTemp, enthalpies[0], at.dryBulb, at.airEnthalpy, at.hotTemp - coldTemp);
        return static_cast<float>(double(at.massFlow) / std::max(capacity, at.floor));
    }
    const float sum = MerkelSumOf(enthalpies, errorCode);
    if (errorCode != 0) return 0.0f;
    return static_cast<float>(double(at.hotTemp - coldTemp) * at.rootMassFlow * sum);
}

float Characteristic(const Conditions& at, float coldTemp, int16_t& errorCode)
{
    float temps[enthalpiesPerCharacteristic], enthalpies[enthalpiesPerCharacteristic];
    PsySatEnthalpies(temps, enthalpies, CharacteristicTemps(at, coldTemp, temps));
    return CharacteristicOf(at, coldTemp, enthalpies, errorCode);
}

}  // namespace

// MerkelSum
//   (i)  hot and cold water temperature, the mean water temperature the air heads for, wet bulb (F)
//   (o)  sum of weight / (H(water) - H(air)) at the Chebyshev points, (Btu/lb)^-1;
//        errorCode 13 when a driving force is not positive (the sum is then incomplete).
// The air is saturated air warming linearly from the wet bulb to the mean water temperature.
float MerkelSum(float hotTemp, float coldTemp, float meanTemp, float wetBulb, int16_t& errorCode)
{
    float temps[enthalpiesPerCharacteristic], enthalpies[enthalpiesPerCharacteristic];
    MerkelTemps(hotTemp, coldTemp, meanTemp, wetBulb, temps);
    PsySatEnthalpies(temps, enthalpies, enthalpiesPerCharacteristic);
    return MerkelSumOf(enthalpies, errorCode);
}

// TowerDesignPoint
//   (i)  tower design data
//   (o)  the design characteristic (mechanical draft: Merkel number times the square root of the
//        mass flow; natural draft: mass flow over capacity); errorCode 13 on a range failure or a
//        non-positive driving force.
DesignCharacteristic TowerDesignPoint(const TowerDesign& tower)
{
    const bool natural = tower.draft == 'N';
    const float designHotTemp = tower.designHotTemp;
    const float designColdTemp = tower.designColdTemp;
    const float designWetBulb = tower.designWetBulb;
    const float designDryBulb = tower.designDryBulb;
    bool badDesign = Outside(designHotTemp, lowestWaterTemp, highestWaterTemp) ||
                     Outside(tower.designFlow, lowestFlow, highestFlow) || !(designHotTemp > designColdTemp);
    if (natural)
        badDesign = badDesign || !(designColdTemp > designWetBulb) || !(designDryBulb >= designWetBulb);
    else
        badDesign = badDesign || !(designWetBulb < designColdTemp);
    if (badDesign) return {unstableTower, 0.0f};
    const Conditions design =
        MakeConditions(natural, designHotTemp, designDryBulb, designWetBulb, tower.designFlow, designCapacityFloor);
    int16_t status = 0;
    const float characteristic = Characteristic(design, designColdTemp, status);
    return {status, characteristic};
}

namespace {

// The bisection of one tower: what stays fixed and where it stands.
struct Bisection {
    Conditions at;
    float designCharacteristic;
    float band;  // the characteristic is matched within this
    float low;   // F
    float high;  // F
    int evaluation;
};

// The checks of one call up to the bisection; false when the call ends before it (errorCode set
// on a failure).
bool StartBisection(const TowerDesign& tower, TowerResult& result, const DesignCharacteristic& design,
                    float effectiveFlow, float dryBulb, float wetBulb, Bisection& b, int16_t& errorCode)
{
    const float hotTemp = result.inletTemp;
    result.exitTemp = hotTemp;
    if (!(wetBulb + coolingThreshold < hotTemp)) return false;
    if (!(effectiveFlow > flowThreshold * tower.designFlow)) return false;
    if (design.errorCode != 0) {
        errorCode = design.errorCode;
        return false;
    }

    // operating point
    const bool natural = tower.draft == 'N';
    bool badOperation = Outside(hotTemp, lowestWaterTemp, highestWaterTemp) ||
                        Outside(effectiveFlow, lowestFlow, highestFlow) || !(hotTemp > wetBulb);
    if (natural) badOperation = badOperation || !(dryBulb >= wetBulb);
    if (badOperation) {
        errorCode = unstableTower;
        return false;
    }
    b.at = MakeConditions(natural, hotTemp, dryBulb, wetBulb, effectiveFlow, capacityFloor);
    b.designCharacteristic = design.characteristic;
    b.band = tolerance * design.characteristic;
    b.low = wetBulb;
    b.high = hotTemp;
    b.evaluation = 1;
    return true;
}

// The midpoint a bisection step tries, F.
float StepTemp(const Bisection& b)
{
    return (b.low + b.high) / 2.0f;
}

// One bisection step at coldTemp = StepTemp(b), from the enthalpies at the temperatures
// CharacteristicTemps gives; false when the call has ended (matched, the step limit, or errorCode set).
bool FinishStep(TowerResult& result, Bisection& b, float coldTemp, const float* enthalpies, int16_t& errorCode)
{
    result.exitTemp = coldTemp;
    int16_t status = 0;
    const float characteristic = CharacteristicOf(b.at, coldTemp, enthalpies, status);
    if (status != 0) {
        errorCode = status;
        return false;
    }
    if (std::fabs(characteristic - b.designCharacteristic) < b.band) return false;
    if (characteristic >= b.designCharacteristic)
        b.low = coldTemp;  // too cold for this tower
    else
        b.high = coldTemp;
    return ++b.evaluation <= evaluationLimit;
}

bool BisectionStep(TowerResult& result, Bisection& b, int16_t& errorCode)
{
    const float coldTemp = StepTemp(b);
    float temps[enthalpiesPerCharacteristic], enthalpies[enthalpiesPerCharacteristic];
    PsySatEnthalpies(temps, enthalpies, CharacteristicTemps(b.at, coldTemp, temps));
    return FinishStep(result, b, coldTemp, enthalpies, errorCode);
}

}  // namespace

// TowerResponse
//   (i)  tower design data (or its design point) and inletTemp (hot water, F); effective flow (gpm,
//        after bypass and capability); dry bulb (natural draft only) and wet bulb (F)
//   (o)  result.exitTemp, cold water (F); errorCode 13 on a range failure or a non-positive driving
//        force, otherwise unchanged.
// Off design the cold water temperature is bisected between the wet bulb and the hot water until
// the characteristic matches the design characteristic.
void TowerResponse(const TowerDesign& tower, TowerResult& result, const DesignCharacteristic& point,
                   float effectiveFlow, float dryBulb, float wetBulb, int16_t& errorCode)
{
    Bisection b;
    if (!StartBisection(tower, result, point, effectiveFlow, dryBulb, wetBulb, b, errorCode)) return;
    while (BisectionStep(result, b, errorCode)) {
    }
}

void TowerResponse(const TowerDesign& tower, TowerResult& result, float effectiveFlow, float dryBulb, float wetBulb,
                   int16_t& errorCode)
{
    TowerResponse(tower, result, TowerDesignPoint(tower), effectiveFlow, dryBulb, wetBulb, errorCode);
}

// The towers' bisections take their steps together: the saturation enthalpies of one step of every
// tower are computed side by side, so that the processor overlaps their arithmetic.
void TowerResponses(const TowerDesign* towers, TowerResult* results, const DesignCharacteristic* points,
                    const float* effectiveFlows, int count, float dryBulb, float wetBulb, int16_t* errorCodes)
{
    Bisection bisections[maxTowers];
    bool going[maxTowers];
    bool anyGoing = false;
    for (int t = 0; t < count; ++t)
        anyGoing |= going[t] = StartBisection(towers[t], results[t], points[t], effectiveFlows[t], dryBulb, wetBulb,
                                              bisections[t], errorCodes[t]);
    while (anyGoing) {
        float coldTemps[maxTowers];
        int first[maxTowers];
        float temps[maxTowers * enthalpiesPerCharacteristic], enthalpies[maxTowers * enthalpiesPerCharacteristic];
        int n = 0;
        for (int t = 0; t < count; ++t) {
            if (!going[t]) continue;
            coldTemps[t] = StepTemp(bisections[t]);
            first[t] = n;
            n += CharacteristicTemps(bisections[t].at, coldTemps[t], temps + n);
        }
        PsySatEnthalpies(temps, enthalpies, n);
        anyGoing = false;
        for (int t = 0; t < count; ++t)
            if (going[t])
                anyGoing |= going[t] =
                    FinishStep(results[t], bisections[t], coldTemps[t], enthalpies + first[t], errorCodes[t]);
    }
}

}  // namespace brona::detail

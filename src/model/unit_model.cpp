// Condenser and unit model: one generating unit anchored on its design point.
#include "model/unit_model.h"

#include <algorithm>
#include <cmath>

#include "model/error_codes.h"
#include "properties/rounding.h"
#include "properties/spline.h"
#include "properties/steam.h"
#include "properties/units.h"

namespace brona::detail {

namespace {

// One unit as the model sees it: its design and operation read, its results written.
struct UnitParts {
    const UnitDesign& design;
    const UnitOperation& operation;
    UnitResult& result;
};

// Limits of a design point the model can be anchored on.
constexpr float lowestDesignHeatRate = 2.0f * btuPerKwh;  // Btu/kWh, 50 % efficiency
constexpr float lowestDesignBackpressure = 0.5f;        // in.Hg
constexpr float highestDesignBackpressure = 5.0f;       // in.Hg
constexpr int16_t lowestDesignLoad = 100;               // MW
constexpr int16_t highestDesignLoad = 1500;             // MW
constexpr float lowestDesignFlow = 100.0f;              // gpm
constexpr float lowestInletTemp = 32.0f;                // F, design and operating
constexpr float highestInletTemp = 120.0f;              // F, design and operating
constexpr float lowestCleanliness = 0.5f;               // design and operating
constexpr float highestCleanliness = 1.0f;              // design and operating
constexpr float lowestDesignRise = 10.0f;               // F
constexpr float highestDesignRise = 50.0f;              // F

// Limits of an operating point.
constexpr float lowestFlowRatio = 0.1f;                 // CCW flow / design flow
constexpr float highestFlowRatio = 10.0f;
constexpr float highestRise = 50.0f;                    // F
constexpr float highestSteamTemp = 212.0f;              // F, condensing temperature

// The level and backpressure iteration.
constexpr float leastEffectiveness = 0.001f;            // smallest 1 - exp(-NTU) divided by
constexpr float levelCeiling = 1.2f;                    // highest level while a load is requested
constexpr float backpressureTolerance = 0.001f;         // in.Hg above the maximum still accepted
constexpr float levelTolerance = 0.0001f;               // level-governed stop test
constexpr int forcedEvaluations = 5;                    // always followed by an adjustment
constexpr int evaluationLimit = 50;

// Inlet-temperature factor of the condenser heat transfer, a ratio of two quadratics in the
// water temperature T (F), ascending powers of T. About 0.575 at 32 F, 0.995 at 70 F, 1.077 at 90 F.
constexpr float inletFactorNumerator[3] = {0.37315f, -0.00630127f, 0.000252372f};
constexpr float inletFactorDenominator[3] = {1.0f, -0.0166441f, 0.000273502f};

// Heat-rate factor E(P, x): a cubic in the level x whose coefficients K0..K3 are polynomials in the
// backpressure P (in.Hg) of the form c0 + P^2 (c1 + P (c2 + P c3)), without a first-power term; a fit
// of turbine heat rate against exhaust pressure and load. Row i holds c0..c3 of the coefficient of x^i.
// E(P, 1) is about 1.0086 at P = 0 and 0.9935 at P = 2.
constexpr int levelPowers = 4;  // x^0 .. x^3
constexpr float heatRateFactor[levelPowers][4] = {
    /* 0: K0, 1    */ {0.594947f, -0.01585372f, 0.001273692f, -3.25785e-05f},
    /* 1: K1, x    */ {1.423851f, 0.01119755f, -0.0008425512f, 2.017524e-05f},
    /* 2: K2, x^2  */ {-1.797451f, 0.009798806f, -0.001370194f, 3.925565e-05f},
    /* 3: K3, x^3  */ {0.7872955f, -0.009180171f, 0.00107335f, -2.895654e-05f},
};

double InletFactor(float temperature)
{
    return static_cast<double>(PolyEval(inletFactorNumerator, temperature, 3)) /
           PolyEval(inletFactorDenominator, temperature, 3);
}

float HeatRateFactor(float backpressure, float level)
{
    float levelCoefficients[levelPowers];
    for (int i = 0; i < levelPowers; ++i) {
        const float* c = heatRateFactor[i];
        levelCoefficients[i] =
            static_cast<float>(c[0] + double(backpressure) * backpressure * PolyEval(c + 1, backpressure, 3));
    }
    return PolyEval(levelCoefficients, level, levelPowers);
}

// Range tests are written as "not inside" so that a NaN fails them too.
bool Outside(float value, float low, float high)
{
    return !(value >= low && value <= high);
}

// What the design point fixes: the heat flows (Btu/h) at level 1 and the design water temperatures (F).
struct DesignPoint {
    float fuelHeat;
    float exitTemp;
    float steamTemp;  // condensing at the design backpressure
};

// The design data in their ranges and the design heat balance: the rejected heat gives the design
// rise, which must lie in its range too. False when the unit cannot be anchored (code 9).
bool DesignHeatBalance(const UnitParts& unit, DesignPoint& design)
{
    const int16_t designLoad = unit.design.designLoad;
    if (!(unit.design.designHeatRate >= lowestDesignHeatRate) ||
        Outside(unit.design.designBackpressure, lowestDesignBackpressure, highestDesignBackpressure) ||
        designLoad < lowestDesignLoad || designLoad > highestDesignLoad ||
        !(unit.design.designFlow >= lowestDesignFlow) ||
        Outside(unit.design.designInletTemp, lowestInletTemp, highestInletTemp) ||
        Outside(unit.design.designCleanliness, lowestCleanliness, highestCleanliness))
        return false;
    design.fuelHeat = static_cast<float>(double(designLoad) * unit.design.designHeatRate * kwPerMw);
    const float rejectedHeat = static_cast<float>(double(design.fuelHeat) - double(designLoad) * btuPerMwh);
    const float rise = static_cast<float>(double(rejectedHeat) * gallonsPerCubicFoot / unit.design.designFlow /
                                          minutesPerHour / waterDensity);
    if (Outside(rise, lowestDesignRise, highestDesignRise)) return false;
    design.exitTemp = unit.design.designInletTemp + rise;
    return true;
}

// The operating flow, inlet temperature and cleanliness in their ranges: 0, or code 2, 5 or 9.
int16_t OperatingPointError(const UnitParts& unit)
{
    const float designFlow = unit.design.designFlow;
    if (Outside(unit.operation.ccwFlow, lowestFlowRatio * designFlow, highestFlowRatio * designFlow))
        return condenserRise;
    if (Outside(unit.result.inletTemp, lowestInletTemp, highestInletTemp)) return condenserExit;
    if (Outside(unit.operation.cleanliness, lowestCleanliness, highestCleanliness)) return designInconsistent;
    return 0;
}

// The condenser's effectiveness 1 - exp(-NTU) for this inlet temperature, cleanliness and flow: the
// design NTU follows from the design temperatures, and is corrected by the ratio of the inlet
// factors, the cleanliness ratio and the square root of the flow ratio.
double Effectiveness(const UnitParts& unit, const DesignPoint& design)
{
    const float designNtu = static_cast<float>(std::log((double(design.steamTemp) - unit.design.designInletTemp) /
                                                        (double(design.steamTemp) - design.exitTemp)));
    const float ntu = static_cast<float>(double(designNtu) * InletFactor(unit.result.inletTemp) *
                                         (double(unit.operation.cleanliness) / unit.design.designCleanliness) *
                                         std::sqrt(double(unit.design.designFlow) / unit.operation.ccwFlow) /
                                         InletFactor(unit.design.designInletTemp));
    return std::max(1.0 - std::exp(-double(ntu)), double(leastEffectiveness));
}

// The level iteration: the fixed data of one call and where the iteration stands.
struct LevelIteration {
    float designFuelHeat;     // Btu/h at level 1
    float heatRateReference;  // Btu/kWh: the design heat rate times E at the design point
    double effectiveness;
    int16_t requestedLoad;    // MW
    bool loadGoverns;
    float heldLevel;          // the level to hold when the level governs
    float level;
    bool curtailed;
    int evaluation;           // the evaluation about to be made, from 1
};

// One evaluation of the heat balance at the current level up to the backpressure: heat rate, load,
// exit temperature and condensing temperature into the unit. 0, or code 2 (rise) or 5 (condensing
// temperature), the unit then holding what was reached.
int16_t EvaluateBalance(const UnitParts& unit, const LevelIteration& it, float& steamTemp)
{
    const float fuelHeat = it.designFuelHeat * it.level;
    const float heatRate =
        static_cast<float>(double(it.heatRateReference) / HeatRateFactor(unit.result.backpressure, it.level));
    unit.result.heatRate = heatRate;
    const float output = static_cast<float>(double(fuelHeat) / heatRate);  // kW
    const float rejectedHeat = static_cast<float>(double(fuelHeat) - double(btuPerKwh) * output);
    unit.result.resultLoad = SaturateInt16(RoundHalfAway(double(output) / kwPerMw));
    const float rise = static_cast<float>(double(rejectedHeat) * gallonsPerCubicFoot / unit.operation.ccwFlow /
                                          minutesPerHour / waterDensity);
    if (!(rise <= highestRise)) return condenserRise;
    unit.result.exitTemp = unit.result.inletTemp + rise;
    const float condensingTemp = static_cast<float>(double(unit.result.inletTemp) + double(rise) / it.effectiveness);
    steamTemp = condensingTemp;
    if (!(condensingTemp <= highestSteamTemp)) return condenserExit;
    return 0;
}

// The backpressure of the condensing temperature's saturation pressure (psia).
void SetBackpressure(const UnitParts& unit, float saturationPressure)
{
    unit.result.backpressure = static_cast<float>(double(saturationPressure) / psiaPerInHg);
}

// The stop tests after an evaluation, in their order.
bool MustAdjust(const UnitParts& unit, const LevelIteration& it)
{
    if (it.evaluation <= forcedEvaluations) return true;
    if (unit.result.backpressure > unit.design.maxBackpressure + backpressureTolerance) return true;
    if (it.curtailed) return false;
    if (!it.loadGoverns) return !(std::fabs(it.level - it.heldLevel) < levelTolerance);
    return unit.result.resultLoad != it.requestedLoad;
}

// Moves the level half-way to what is asked, within what the maximum backpressure allows; above
// the maximum the unit is curtailed and its backpressure taken as the maximum.
void Adjust(const UnitParts& unit, LevelIteration& it)
{
    const float maxBackpressure = unit.design.maxBackpressure;
    const float backpressure = unit.result.backpressure;
    const double backpressureRatio = double(maxBackpressure) / backpressure;
    if (backpressure > maxBackpressure) {
        it.level = static_cast<float>(double(it.level) * (1.0 + backpressureRatio) / 2.0);
        unit.result.backpressure = maxBackpressure;
        it.curtailed = true;
    } else if (it.loadGoverns) {
        // a reached load of 0 MW leaves only the backpressure ratio to go by
        const double ratio = unit.result.resultLoad != 0
                                 ? std::min(double(it.requestedLoad) / unit.result.resultLoad, backpressureRatio)
                                 : backpressureRatio;
        it.level = std::min(levelCeiling, static_cast<float>(double(it.level) * (1.0 + ratio) / 2.0));
    } else {
        const double ratio = std::min(double(it.heldLevel) / it.level, backpressureRatio);
        it.level = static_cast<float>(double(it.level) * (1.0 + ratio) / 2.0);
    }
}

// The checks and the design point of one call, up to the level iteration; false when the call ends
// before it (a down unit, or errorCode set).
bool StartIteration(const UnitParts& unit, LevelIteration& it, int16_t& errorCode)
{
    errorCode = 0;
    unit.result.exitTemp = unit.result.inletTemp;
    unit.result.backpressure = 0.0f;
    unit.result.heatRate = 0.0f;
    const bool loadGoverns = unit.operation.load > 0;
    if (!loadGoverns && !(unit.result.resultLevel > 0.0f)) return false;  // the unit is down

    // design point and operating point
    DesignPoint design;
    if (!DesignHeatBalance(unit, design)) {
        errorCode = designInconsistent;
        return false;
    }
    if ((errorCode = OperatingPointError(unit)) != 0) return false;
    design.steamTemp = SteamSatTemperature(psiaPerInHg * unit.design.designBackpressure);
    if (!(design.steamTemp > design.exitTemp)) {
        errorCode = designInconsistent;
        return false;
    }

    // the heat rate is the design heat rate scaled by E(design point) / E(operating point)
    it.designFuelHeat = design.fuelHeat;
    it.heatRateReference = HeatRateFactor(unit.design.designBackpressure, 1.0f) * unit.design.designHeatRate;
    it.effectiveness = Effectiveness(unit, design);
    it.requestedLoad = unit.operation.load;
    it.loadGoverns = loadGoverns;
    it.heldLevel = unit.result.resultLevel;
    it.level = loadGoverns ? static_cast<float>(double(unit.operation.load) / unit.design.designLoad)
                           : unit.result.resultLevel;
    it.curtailed = false;
    it.evaluation = 1;
    unit.result.backpressure = unit.design.designBackpressure;
    return true;
}

// After an evaluation, an adjustment where the stop tests ask for it; false when the call has ended
// (resultLevel set).
bool FinishStep(const UnitParts& unit, LevelIteration& it)
{
    if (MustAdjust(unit, it)) {
        Adjust(unit, it);
        if (++it.evaluation <= evaluationLimit) return true;
    }
    unit.result.resultLevel = it.level;
    return false;
}

// One evaluation and, where the stop tests ask for it, an adjustment; false when the call has ended
// (resultLevel set, or errorCode set).
bool IterationStep(const UnitParts& unit, LevelIteration& it, float& steamTemp, int16_t& errorCode)
{
    if ((errorCode = EvaluateBalance(unit, it, steamTemp)) != 0) return false;
    SetBackpressure(unit, SteamSatPressure(steamTemp));
    return FinishStep(unit, it);
}

}  // namespace

// UnitResponse
//   (i)  unit design data, load (MW, > 0: the load governs), ccwFlow (gpm), cleanliness,
//        inletTemp (F), resultLevel (the level to hold when the level governs)
//   (o)  resultLevel, resultLoad (MW), heatRate (Btu/kWh), backpressure (in.Hg), exitTemp (F);
//        steamTemp, the condensing temperature (F); errorCode 0, 2 (flow, rise), 5 (inlet or
//        condensing temperature), 9 (design data, cleanliness).
//
// The design point fixes the rejected heat, the design rise and condensing temperature and so the
// design NTU of the condenser. Off design the NTU is corrected for inlet temperature, cleanliness and
// flow, and the level is iterated: each evaluation gives heat rate, load, rise, condensing
// temperature and backpressure; each adjustment moves the level half-way to what the requested load
// (or level) asks for, never further than the maximum backpressure allows, and curtails the unit
// when the backpressure is above its maximum.
void UnitResponse(const UnitDesign& design, const UnitOperation& operation, UnitResult& result, float& steamTemp,
                  int16_t& errorCode)
{
    const UnitParts unit{design, operation, result};
    LevelIteration it;
    if (!StartIteration(unit, it, errorCode)) return;
    while (IterationStep(unit, it, steamTemp, errorCode)) {
    }
}

// The units' iterations take their steps together, so that the processor overlaps their arithmetic,
// which within one unit is a chain of dependent divisions: each step's saturation pressures are
// computed side by side.
void UnitResponses(const UnitDesign* designs, const UnitOperation* operations, UnitResult* results, int count,
                   float* steamTemps, int16_t* errorCodes)
{
    LevelIteration its[maxUnits];
    bool going[maxUnits];
    bool anyGoing = false;
    for (int j = 0; j < count; ++j)
        anyGoing |= going[j] = StartIteration({designs[j], operations[j], results[j]}, its[j], errorCodes[j]);
    while (anyGoing) {
        int evaluated[maxUnits];
        float temps[maxUnits], pressures[maxUnits];
        int n = 0;
        for (int j = 0; j < count; ++j) {
            if (!going[j]) continue;
            const UnitParts unit{designs[j], operations[j], results[j]};
            if ((errorCodes[j] = EvaluateBalance(unit, its[j], steamTemps[j])) != 0) {
                going[j] = false;
                continue;
            }
            evaluated[n] = j;
            temps[n++] = steamTemps[j];
        }
        SteamSatPressures(temps, pressures, n);
        anyGoing = false;
        for (int i = 0; i < n; ++i) {
            const int j = evaluated[i];
            const UnitParts unit{designs[j], operations[j], results[j]};
            SetBackpressure(unit, pressures[i]);
            anyGoing |= going[j] = FinishStep(unit, its[j]);
        }
    }
}

}  // namespace brona::detail

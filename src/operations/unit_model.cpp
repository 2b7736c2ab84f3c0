// Condenser and unit model: one generating unit anchored on its design point.
#include "operations/unit_model.h"

#include <algorithm>
#include <cmath>

#include "properties/spline.h"
#include "properties/steam.h"
#include "properties/rounding.h"
#include "shell/error_messages.h"

namespace {

// Limits of a design point the model can be anchored on.
constexpr float btuPerKwh = 3412.14f;                   // Btu/h per kW, the kilowatt equivalent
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

// Conversions.
constexpr float btuPerMwh = 1000.0f * btuPerKwh;        // Btu/h per MW
constexpr float kwPerMw = 1000.0f;
constexpr float gallonsPerCubicFoot = 7.48052f;
constexpr float waterDensity = 62.4f;                   // lb per cubic foot
constexpr float minutesPerHour = 60.0f;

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
void UnitResponse(Unit& unit, float& steamTemp, int16_t& errorCode)
{
    errorCode = 0;
    unit.exitTemp = unit.inletTemp;
    unit.backpressure = 0.0f;
    unit.heatRate = 0.0f;

    const int16_t requestedLoad = unit.load;
    const bool loadGoverns = requestedLoad > 0;
    if (!loadGoverns && !(unit.resultLevel > 0.0f)) return;  // the unit is down

    const int16_t designLoad = unit.designLoad;
    const float designHeatRate = unit.designHeatRate;
    const float designBackpressure = unit.designBackpressure;
    const float designFlow = unit.designFlow;
    const float designInletTemp = unit.designInletTemp;
    const float designCleanliness = unit.designCleanliness;
    const float flow = unit.ccwFlow;
    const float inletTemp = unit.inletTemp;
    const float cleanliness = unit.cleanliness;

    // design data
    if (!(designHeatRate >= lowestDesignHeatRate) ||
        Outside(designBackpressure, lowestDesignBackpressure, highestDesignBackpressure) ||
        designLoad < lowestDesignLoad || designLoad > highestDesignLoad ||
        !(designFlow >= lowestDesignFlow) ||
        Outside(designInletTemp, lowestInletTemp, highestInletTemp) ||
        Outside(designCleanliness, lowestCleanliness, highestCleanliness)) {
        errorCode = designInconsistent;
        return;
    }

    // design heat flows (Btu/h) and rise (F)
    const float designFuelHeat = static_cast<float>(double(designLoad) * designHeatRate * kwPerMw);
    const float designRejectedHeat = static_cast<float>(double(designFuelHeat) - double(designLoad) * btuPerMwh);
    const float designRise = static_cast<float>(double(designRejectedHeat) * gallonsPerCubicFoot / designFlow /
                                                minutesPerHour / waterDensity);
    if (Outside(designRise, lowestDesignRise, highestDesignRise)) {
        errorCode = designInconsistent;
        return;
    }
    const float designExitTemp = designInletTemp + designRise;

    // operating point
    if (Outside(flow, lowestFlowRatio * designFlow, highestFlowRatio * designFlow)) {
        errorCode = condenserRise;
        return;
    }
    if (Outside(inletTemp, lowestInletTemp, highestInletTemp)) {
        errorCode = condenserExit;
        return;
    }
    if (Outside(cleanliness, lowestCleanliness, highestCleanliness)) {
        errorCode = designInconsistent;
        return;
    }
    const float designSteamTemp = SteamSatTemperature(psiaPerInHg * designBackpressure);
    if (!(designSteamTemp > designExitTemp)) {
        errorCode = designInconsistent;
        return;
    }

    // condenser NTU at design, then for this inlet temperature, cleanliness and flow
    const float designNtu = static_cast<float>(
        std::log((double(designSteamTemp) - designInletTemp) / (double(designSteamTemp) - designExitTemp)));
    const float ntu = static_cast<float>(double(designNtu) * InletFactor(inletTemp) *
                                         (double(cleanliness) / designCleanliness) *
                                         std::sqrt(double(designFlow) / flow) / InletFactor(designInletTemp));
    const double effectiveness = std::max(1.0 - std::exp(-double(ntu)), double(leastEffectiveness));
    // the heat rate is the design heat rate scaled by E(design point) / E(operating point)
    const float heatRateReference = HeatRateFactor(designBackpressure, 1.0f) * designHeatRate;

    // level and backpressure iteration
    float level = loadGoverns ? static_cast<float>(double(requestedLoad) / designLoad) : unit.resultLevel;
    unit.backpressure = designBackpressure;
    bool curtailed = false;
    const float maxBackpressure = unit.maxBackpressure;
    for (int evaluation = 1;;) {
        const float fuelHeat = designFuelHeat * level;
        const float heatRate = static_cast<float>(double(heatRateReference) / HeatRateFactor(unit.backpressure, level));
        unit.heatRate = heatRate;
        const float output = static_cast<float>(double(fuelHeat) / heatRate);  // kW
        const float rejectedHeat = static_cast<float>(double(fuelHeat) - double(btuPerKwh) * output);
        unit.resultLoad = SaturateInt16(RoundHalfAway(double(output) / kwPerMw));
        const float rise = static_cast<float>(double(rejectedHeat) * gallonsPerCubicFoot / flow / minutesPerHour /
                                              waterDensity);
        if (!(rise <= highestRise)) {
            errorCode = condenserRise;
            return;
        }
        unit.exitTemp = inletTemp + rise;
        const float condensingTemp = static_cast<float>(double(inletTemp) + double(rise) / effectiveness);
        steamTemp = condensingTemp;
        if (!(condensingTemp <= highestSteamTemp)) {
            errorCode = condenserExit;
            return;
        }
        unit.backpressure = static_cast<float>(double(SteamSatPressure(condensingTemp)) / psiaPerInHg);

        // stop tests
        const float backpressure = unit.backpressure;
        bool adjust;
        if (evaluation <= forcedEvaluations)
            adjust = true;
        else if (backpressure > maxBackpressure + backpressureTolerance)
            adjust = true;
        else if (curtailed)
            adjust = false;
        else if (!loadGoverns)
            adjust = !(std::fabs(level - unit.resultLevel) < levelTolerance);
        else
            adjust = unit.resultLoad != requestedLoad;
        if (!adjust) break;

        // move the level half-way to what is asked, within what the maximum backpressure allows
        const double backpressureRatio = double(maxBackpressure) / backpressure;
        if (backpressure > maxBackpressure) {
            level = static_cast<float>(double(level) * (1.0 + backpressureRatio) / 2.0);
            unit.backpressure = maxBackpressure;
            curtailed = true;
        } else if (loadGoverns) {
            // a reached load of 0 MW leaves only the backpressure ratio to go by
            const double ratio = unit.resultLoad != 0
                                     ? std::min(double(requestedLoad) / unit.resultLoad, backpressureRatio)
                                     : backpressureRatio;
            level = std::min(levelCeiling, static_cast<float>(double(level) * (1.0 + ratio) / 2.0));
        } else {
            const double ratio = std::min(double(unit.resultLevel) / level, backpressureRatio);
            level = static_cast<float>(double(level) * (1.0 + ratio) / 2.0);
        }
        if (++evaluation > evaluationLimit) break;
    }
    unit.resultLevel = level;
}

// Plant response: units and towers iterated until the condenser inlet temperatures settle.
#include "model/solver.h"

#include <algorithm>
#include <cmath>

#include "model/error_codes.h"
#include "model/tower_model.h"
#include "model/unit_model.h"
#include "properties/rounding.h"
#include "record/plant.h"

namespace brona::detail {

namespace {

constexpr int passLimit = 99;                 // passes at most
constexpr float convergenceTolerance = 0.05f; // F, largest inlet-temperature change of a settled pass
constexpr float relaxationWeight = 0.5f;      // new = (old + w target) / (1 + w): a third of the way
constexpr float leastUnitFlow = 1.0f;         // gpm; less CCW flow takes no part in the recirculation
constexpr float leastTowerFlow = 1.0f;        // gpm; a tower with no more gets river water as hot water

bool Recirculates(const UnitDesign& design, const UnitOperation& unit)
{
    return unit.ccwFlow >= leastUnitFlow && design.towerLinks != 0;
}

// Every unit starts on river water at its requested load or level, every tower with river water.
void StartSolution(Plant& plant, int unitCount, int towerCount)
{
    const float riverTemp = plant.operation.riverTemp;
    for (int i = 0; i < unitCount; ++i) {
        const UnitDesign& design = plant.design.units[i];
        const UnitOperation& unit = plant.operation.units[i];
        UnitResult& result = plant.results.units[i];
        result.inletTemp = riverTemp;
        result.exitTemp = riverTemp;
        if (unit.load != 0) {
            result.resultLoad = unit.load;
            result.resultLevel = static_cast<float>(double(unit.load) / design.designLoad);
        } else {
            result.resultLevel = unit.level;
            result.resultLoad = SaturateInt16(RoundHalfAway(double(design.designLoad) * unit.level));
        }
    }
    for (int t = 0; t < towerCount; ++t) {
        TowerResult& tower = plant.results.towers[t];
        tower.inletTemp = riverTemp;
        tower.exitTemp = riverTemp;
        tower.basinTemp = riverTemp;
    }
}

// Every unit at the inlet temperatures of the previous pass, each reported in turn; the code of the
// first failure, or 0. The units are independent, so they are evaluated together, on copies of their
// results: a unit after a failing one keeps what the previous pass gave it.
int16_t EvaluateUnits(Plant& plant, int unitCount, SolutionObserver* observer)
{
    UnitResult results[maxUnits];
    float steamTemps[maxUnits];
    int16_t errorCodes[maxUnits];
    for (int i = 0; i < unitCount; ++i) {
        results[i] = plant.results.units[i];
        steamTemps[i] = 0.0f;
    }
    UnitResponses(plant.design.units, plant.operation.units, results, unitCount, steamTemps, errorCodes);
    for (int i = 0; i < unitCount; ++i) {
        plant.results.units[i] = results[i];
        if (observer != nullptr) observer->UnitEvaluated(i + 1, results[i], steamTemps[i]);
        if (errorCodes[i] != 0) return errorCodes[i];
    }
    return noError;
}

// Collects each recirculating unit's water in the towers that serve it, divided among them by
// split; each tower's hot water is the flow-weighted mean of what it receives, or river water
// when it receives next to nothing. Code 11 for a unit without a positive split, otherwise 0.
int16_t DistributeFlows(Plant& plant, int unitCount, int towerCount)
{
    TowerResult* towers = plant.results.towers;
    for (int t = 0; t < towerCount; ++t) {
        towers[t].flow = 0.0f;
        towers[t].inletTemp = 0.0f;  // gpm x F until the mean is taken
    }
    for (int i = 0; i < unitCount; ++i) {
        const UnitOperation& unit = plant.operation.units[i];
        if (!Recirculates(plant.design.units[i], unit)) continue;
        const float exitTemp = plant.results.units[i].exitTemp;
        float flowShare[maxTowers];  // gpm x split
        float heatShare[maxTowers];  // gpm x F x split
        float splitSum = 0.0f;
        for (int t = 0; t < towerCount; ++t) {
            const float split = plant.operation.towers[t].split;
            flowShare[t] = 0.0f;
            heatShare[t] = 0.0f;
            if (!TowerServes(plant.design, plant.design.towers[t], i + 1)) continue;
            flowShare[t] = static_cast<float>(flowShare[t] + double(unit.ccwFlow) * split);
            heatShare[t] = static_cast<float>(heatShare[t] + double(unit.ccwFlow) * exitTemp * split);
            splitSum = splitSum + split;
        }
        if (!(splitSum > 0.0f)) return singularSplit;
        for (int t = 0; t < towerCount; ++t) {
            TowerResult& tower = towers[t];
            tower.flow = static_cast<float>(tower.flow + double(flowShare[t]) / splitSum);
            tower.inletTemp = static_cast<float>(tower.inletTemp + double(heatShare[t]) / splitSum);
        }
    }
    for (int t = 0; t < towerCount; ++t) {
        TowerResult& tower = towers[t];
        if (tower.flow > leastTowerFlow)
            tower.inletTemp = tower.inletTemp / tower.flow;
        else
            tower.inletTemp = plant.operation.riverTemp;
    }
    return noError;
}

// Every tower on its effective flow (bypass and capability applied); the bypassed water joins the
// cooled water in the basin. Each is reported in turn; the code of the first failure, or 0. The
// towers are evaluated together, on copies of their results, as the units are.
int16_t EvaluateTowers(Plant& plant, int towerCount, const DesignCharacteristic* points, SolutionObserver* observer)
{
    TowerResult results[maxTowers];
    float effectiveFlows[maxTowers];
    int16_t errorCodes[maxTowers];
    for (int t = 0; t < towerCount; ++t) {
        const TowerOperation& tower = plant.operation.towers[t];
        results[t] = plant.results.towers[t];
        effectiveFlows[t] = static_cast<float>((1.0 - tower.bypass) * results[t].flow / tower.capability);
        errorCodes[t] = 0;
    }
    TowerResponses(plant.design.towers, results, points, effectiveFlows, towerCount, plant.operation.dryBulb,
                   plant.operation.wetBulb, errorCodes);
    for (int t = 0; t < towerCount; ++t) {
        const float bypass = plant.operation.towers[t].bypass;
        TowerResult& tower = plant.results.towers[t];
        tower = results[t];
        const float bypassFlow = bypass * tower.flow;
        tower.basinTemp = static_cast<float>((1.0 - bypass) * tower.exitTemp + double(bypass) * tower.inletTemp);
        if (observer != nullptr) observer->TowerEvaluated(t + 1, tower, bypassFlow);
        if (errorCodes[t] != 0) return errorCodes[t];
    }
    return noError;
}

// Each recirculating unit's new inlet temperature: the split-weighted basin water of its towers
// mixed with its makeup river water, relaxed a third of the way. largestChange gets the largest
// move (F); code 11 for a unit without a positive split, otherwise 0.
int16_t RelaxInletTemperatures(Plant& plant, int unitCount, int towerCount, float& largestChange)
{
    const float riverTemp = plant.operation.riverTemp;
    largestChange = 0.0f;
    for (int i = 0; i < unitCount; ++i) {
        const UnitOperation& unit = plant.operation.units[i];
        if (!Recirculates(plant.design.units[i], unit)) continue;
        float splitFlow = 0.0f;  // gpm x split
        float splitHeat = 0.0f;  // gpm x F x split
        for (int t = 0; t < towerCount; ++t) {
            if (!TowerServes(plant.design, plant.design.towers[t], i + 1)) continue;
            const float split = plant.operation.towers[t].split;
            splitFlow = static_cast<float>(splitFlow + double(split) * unit.ccwFlow);
            const float basinTemp = plant.results.towers[t].basinTemp;
            splitHeat = static_cast<float>(splitHeat + double(basinTemp) * split * unit.ccwFlow);
        }
        if (!(splitFlow > 0.0f)) return singularSplit;
        const float returnTemp = splitHeat / splitFlow;
        float target = riverTemp;
        if (unit.ccwFlow > 0.0f)
            target = static_cast<float>(
                ((double(unit.ccwFlow) - unit.makeupFlow) * returnTemp + double(riverTemp) * unit.makeupFlow) /
                unit.ccwFlow);
        float& inletTemp = plant.results.units[i].inletTemp;
        const float old = inletTemp;
        inletTemp = static_cast<float>((double(old) + double(relaxationWeight) * target) / (1.0 + relaxationWeight));
        largestChange = std::max(largestChange, std::fabs(old - inletTemp));
    }
    return noError;
}

}  // namespace

// SolvePlant
//   (i)  the operating state of every unit and tower, river and air temperatures (F)
//   (o)  the results of every unit and tower; returns 0, 11 (a recirculating unit without a
//        positive split), 12 (no convergence), or the unit and tower models' 2, 5, 9, 13.
//
// A fixed-point iteration on the condenser inlet temperatures. Each pass evaluates every unit at
// the inlet temperatures of the previous pass, sends each recirculating unit's water to its towers
// in proportion to their splits, evaluates every tower on its effective flow (bypass and capability
// applied), mixes the towers' basin water with the makeup river water and moves each inlet
// temperature a third of the way to that mix. Once-through units keep river water throughout.
int16_t SolvePlant(Plant& plant, SolutionObserver* observer)
{
    if (observer != nullptr) observer->Started();

    // the record holds at most six of each; a damaged count must not run past the tables
    const int unitCount = std::clamp<int>(plant.design.unitCount, 0, maxUnits);
    const int towerCount = std::clamp<int>(plant.design.towerCount, 0, maxTowers);
    StartSolution(plant, unitCount, towerCount);
    // the design data do not change during a solution
    DesignCharacteristic towerPoints[maxTowers];
    for (int t = 0; t < towerCount; ++t) towerPoints[t] = TowerDesignPoint(plant.design.towers[t]);

    for (int pass = 1;; ++pass) {
        if (pass > passLimit) return unstableRecirculation;
        if (const int16_t code = EvaluateUnits(plant, unitCount, observer)) return code;
        if (towerCount == 0) return noError;  // nothing recirculates: one pass is the solution
        if (const int16_t code = DistributeFlows(plant, unitCount, towerCount)) return code;
        if (const int16_t code = EvaluateTowers(plant, towerCount, towerPoints, observer)) return code;
        float largestChange;
        if (const int16_t code = RelaxInletTemperatures(plant, unitCount, towerCount, largestChange)) return code;
        if (largestChange < convergenceTolerance) return noError;
    }
}

}  // namespace brona::detail

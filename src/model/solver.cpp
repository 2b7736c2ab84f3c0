// Plant response: units and towers iterated until the condenser inlet temperatures settle.
#include "model/solver.h"

#include <algorithm>
#include <cmath>

#include "model/error_codes.h"
#include "model/tower_model.h"
#include "model/unit_model.h"
#include "properties/rounding.h"
#include "record/plant.h"

namespace {

constexpr int passLimit = 99;                 // passes at most
constexpr float convergenceTolerance = 0.05f; // F, largest inlet-temperature change of a settled pass
constexpr float relaxationWeight = 0.5f;      // new = (old + w target) / (1 + w): a third of the way
constexpr float leastUnitFlow = 1.0f;         // gpm; less CCW flow takes no part in the recirculation
constexpr float leastTowerFlow = 1.0f;        // gpm; a tower with no more gets river water as hot water

bool Recirculates(const Unit& unit)
{
    return unit.ccwFlow >= leastUnitFlow && unit.towerLinks != 0;
}

// Every unit starts on river water at its requested load or level, every tower with river water.
void StartSolution(Plant& plant, int unitCount, int towerCount)
{
    for (int i = 0; i < unitCount; ++i) {
        Unit& unit = plant.unitTable[i];
        unit.inletTemp = plant.riverTemp;
        unit.exitTemp = plant.riverTemp;
        if (unit.load != 0) {
            unit.resultLoad = unit.load;
            unit.resultLevel = static_cast<float>(double(unit.load) / unit.designLoad);
        } else {
            unit.resultLevel = unit.level;
            unit.resultLoad = SaturateInt16(RoundHalfAway(double(unit.designLoad) * unit.level));
        }
    }
    for (int t = 0; t < towerCount; ++t) {
        Tower& tower = plant.towerTable[t];
        tower.inletTemp = plant.riverTemp;
        tower.exitTemp = plant.riverTemp;
        tower.basinTemp = plant.riverTemp;
    }
}

// Every unit at the inlet temperatures of the previous pass, each reported in turn; the code of the
// first failure, or 0. The units are independent, so they are evaluated together, on copies: a unit
// after a failing one keeps what the previous pass gave it.
int16_t EvaluateUnits(Plant& plant, int unitCount, SolutionObserver* observer)
{
    Unit units[maxUnits];
    float steamTemps[maxUnits];
    int16_t errorCodes[maxUnits];
    for (int i = 0; i < unitCount; ++i) {
        units[i] = plant.unitTable[i];
        steamTemps[i] = 0.0f;
    }
    UnitResponses(units, unitCount, steamTemps, errorCodes);
    for (int i = 0; i < unitCount; ++i) {
        plant.unitTable[i] = units[i];
        if (observer != nullptr) observer->UnitEvaluated(i + 1, units[i], steamTemps[i]);
        if (errorCodes[i] != 0) return errorCodes[i];
    }
    return noError;
}

// Collects each recirculating unit's water in the towers that serve it, divided among them by
// split; each tower's hot water is the flow-weighted mean of what it receives, or river water
// when it receives next to nothing. Code 11 for a unit without a positive split, otherwise 0.
int16_t DistributeFlows(Plant& plant, int unitCount, int towerCount)
{
    for (int t = 0; t < towerCount; ++t) {
        plant.towerTable[t].flow = 0.0f;
        plant.towerTable[t].inletTemp = 0.0f;  // gpm x F until the mean is taken
    }
    for (int i = 0; i < unitCount; ++i) {
        const Unit& unit = plant.unitTable[i];
        if (!Recirculates(unit)) continue;
        float flowShare[maxTowers];  // gpm x split
        float heatShare[maxTowers];  // gpm x F x split
        float splitSum = 0.0f;
        for (int t = 0; t < towerCount; ++t) {
            const Tower& tower = plant.towerTable[t];
            flowShare[t] = 0.0f;
            heatShare[t] = 0.0f;
            if (!TowerServes(plant, tower, i + 1)) continue;
            flowShare[t] = static_cast<float>(flowShare[t] + double(unit.ccwFlow) * tower.split);
            heatShare[t] = static_cast<float>(heatShare[t] + double(unit.ccwFlow) * unit.exitTemp * tower.split);
            splitSum = splitSum + tower.split;
        }
        if (!(splitSum > 0.0f)) return singularSplit;
        for (int t = 0; t < towerCount; ++t) {
            Tower& tower = plant.towerTable[t];
            tower.flow = static_cast<float>(tower.flow + double(flowShare[t]) / splitSum);
            tower.inletTemp = static_cast<float>(tower.inletTemp + double(heatShare[t]) / splitSum);
        }
    }
    for (int t = 0; t < towerCount; ++t) {
        Tower& tower = plant.towerTable[t];
        if (tower.flow > leastTowerFlow)
            tower.inletTemp = tower.inletTemp / tower.flow;
        else
            tower.inletTemp = plant.riverTemp;
    }
    return noError;
}

// Every tower on its effective flow (bypass and capability applied); the bypassed water joins the
// cooled water in the basin. Each is reported in turn; the code of the first failure, or 0. The
// towers are evaluated together, on copies, as the units are.
int16_t EvaluateTowers(Plant& plant, int towerCount, const TowerDesign* designs, SolutionObserver* observer)
{
    Tower towers[maxTowers];
    float effectiveFlows[maxTowers];
    int16_t errorCodes[maxTowers];
    for (int t = 0; t < towerCount; ++t) {
        const Tower& tower = plant.towerTable[t];
        towers[t] = tower;
        effectiveFlows[t] = static_cast<float>((1.0 - tower.bypass) * tower.flow / tower.capability);
        errorCodes[t] = 0;
    }
    TowerResponses(towers, designs, effectiveFlows, towerCount, plant.dryBulb, plant.wetBulb, errorCodes);
    for (int t = 0; t < towerCount; ++t) {
        Tower& tower = plant.towerTable[t];
        tower = towers[t];
        const float bypassFlow = tower.bypass * tower.flow;
        tower.basinTemp =
            static_cast<float>((1.0 - tower.bypass) * tower.exitTemp + double(tower.bypass) * tower.inletTemp);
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
    largestChange = 0.0f;
    for (int i = 0; i < unitCount; ++i) {
        Unit& unit = plant.unitTable[i];
        if (!Recirculates(unit)) continue;
        float splitFlow = 0.0f;  // gpm x split
        float splitHeat = 0.0f;  // gpm x F x split
        for (int t = 0; t < towerCount; ++t) {
            const Tower& tower = plant.towerTable[t];
            if (!TowerServes(plant, tower, i + 1)) continue;
            splitFlow = static_cast<float>(splitFlow + double(tower.split) * unit.ccwFlow);
            splitHeat = static_cast<float>(splitHeat + double(tower.basinTemp) * tower.split * unit.ccwFlow);
        }
        if (!(splitFlow > 0.0f)) return singularSplit;
        const float returnTemp = splitHeat / splitFlow;
        float target = plant.riverTemp;
        if (unit.ccwFlow > 0.0f)
            target = static_cast<float>(
                ((double(unit.ccwFlow) - unit.makeupFlow) * returnTemp + double(plant.riverTemp) * unit.makeupFlow) /
                unit.ccwFlow);
        const float old = unit.inletTemp;
        unit.inletTemp =
            static_cast<float>((double(old) + double(relaxationWeight) * target) / (1.0 + relaxationWeight));
        largestChange = std::max(largestChange, std::fabs(old - unit.inletTemp));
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
    const int unitCount = std::clamp<int>(plant.unitCount, 0, maxUnits);
    const int towerCount = std::clamp<int>(plant.towerCount, 0, maxTowers);
    StartSolution(plant, unitCount, towerCount);
    // the design data do not change during a solution
    TowerDesign towerDesigns[maxTowers];
    for (int t = 0; t < towerCount; ++t) towerDesigns[t] = TowerDesignPoint(plant.towerTable[t]);

    for (int pass = 1;; ++pass) {
        if (pass > passLimit) return unstableRecirculation;
        if (const int16_t code = EvaluateUnits(plant, unitCount, observer)) return code;
        if (towerCount == 0) return noError;  // nothing recirculates: one pass is the solution
        if (const int16_t code = DistributeFlows(plant, unitCount, towerCount)) return code;
        if (const int16_t code = EvaluateTowers(plant, towerCount, towerDesigns, observer)) return code;
        float largestChange;
        if (const int16_t code = RelaxInletTemperatures(plant, unitCount, towerCount, largestChange)) return code;
        if (largestChange < convergenceTolerance) return noError;
    }
}

// The rules that change the operating state, one value of one unit, tower or the weather at a time:
// the change dialogs store what is typed through them, and so does the batch tool. Each takes the
// operation it changes by reference (a unit's, with the unit's design, which sets its limits; a
// tower's; or the plant's for its weather) and answers nullptr when the value is stored, or the
// refusal message (two lines joined by '\n', no markers) with the record unchanged. They read and
// keep nothing else.
#pragma once

#include "record/plant.h"

namespace brona::detail {

// The load/level entry: 0 takes the unit down, 0.1 to 1.2 is a power level, anything else a load
// in MW (rounded halves away from zero), accepted from max(3, maxLoad / 10) to maxLoad.
const char* ChangeUnitLoad(const UnitDesign& design, UnitOperation& unit, float value);
// Only a power level: 0 takes the unit down, 0.1 to 1.2 is the level.
const char* ChangeUnitLevel(const UnitDesign& design, UnitOperation& unit, float value);
// 0.50 to 0.99
const char* ChangeUnitCleanliness(const UnitDesign& design, UnitOperation& unit, float value);
// gpm, 1000 to 1000000 (0 for a unit that is down); lowers the makeup to it, and a once-through
// unit's makeup follows it.
const char* ChangeCondenserFlow(const UnitDesign& design, UnitOperation& unit, float value);
// gpm, 0 to the condenser flow; a once-through unit ignores it (its makeup is its condenser flow).
const char* ChangeMakeupFlow(const UnitDesign& design, UnitOperation& unit, float value);
const char* ChangeTowerCapability(TowerOperation& tower, float value);  // 0.5 to 1.5
const char* ChangeTowerSplit(TowerOperation& tower, float value);       // 0.1 to 1.0
const char* ChangeTowerBypass(TowerOperation& tower, float value);      // 0 to 1
const char* ChangeRiverTemp(PlantOperation& operation, float value);    // F, 32 to 120
// F: stored together when 5 <= Tdb <= 140 and 5 <= Twb <= Tdb, otherwise neither.
const char* ChangeAirTemps(PlantOperation& operation, float dryBulb, float wetBulb);

bool UnitIsDown(const UnitOperation& unit);

// The loads ChangeUnitLoad takes for the unit, MW: max(3, maxLoad / 10) to maxLoad.
struct LoadRange {
    int least;
    int most;
};
LoadRange AllowedLoads(const UnitDesign& design);
inline constexpr float leastLevel = 0.1f;  // fraction of design load
inline constexpr float mostLevel = 1.2f;

}  // namespace brona::detail

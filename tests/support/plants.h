// Test support: the design values a plant starts with, set into units and towers built by hand and
// checked where the program should have produced them.
#pragma once

#include <cstdint>
#include <vector>

#include "record/plant.h"

using namespace brona::detail;

// One unit's or tower's three parts side by side, as the model tests build them by hand.
struct UnitValues {
    UnitDesign design;
    UnitOperation operation;
    UnitResult result;
};
struct TowerValues {
    TowerDesign design;
    TowerOperation operation;
    TowerResult result;
};

// Unit slot i's and tower slot t's three parts in a plant, by reference, and copies of them.
template <typename Design, typename Operation, typename Result>
struct PartsView {
    Design& design;
    Operation& operation;
    Result& result;
};
using UnitView = PartsView<UnitDesign, UnitOperation, UnitResult>;
using TowerView = PartsView<TowerDesign, TowerOperation, TowerResult>;
UnitView UnitOf(Plant& p, int i);
TowerView TowerOf(Plant& p, int t);
UnitValues UnitValuesOf(const Plant& p, int i);
TowerValues TowerValuesOf(const Plant& p, int t);

// The start design of a unit: 1000 MW (1200 MW maximum) at 2.0 in.Hg (5.0 in.Hg maximum) and
// 8000 Btu/kWh, cleanliness 0.85, 500000 gpm of 70 F water. Only these eight values are set.
void SetStartDesign(UnitDesign& unit);

// The start design of a tower: 500000 gpm cooled from 100 F to 70 F at 60 F dry bulb and 50 F wet
// bulb. Only these five values are set; draft and unit slots are left as they are.
void SetStartDesign(TowerDesign& tower);

// Expects the values SetStartDesign sets, each compared exactly.
void ExpectStartDesign(const UnitDesign& unit);
void ExpectStartDesign(const TowerDesign& tower);

// A plant of `units` start-design units and one start-design mechanical tower for each entry of
// links, links[t] naming the units tower t + 1 cools (units on no tower run once-through); title
// "test plant", file TEST.PCS. The operating state is reset from the design: river 70 F, weather
// 60 / 50 F, 5 % makeup for recirculating units.
void MakePlant(Plant& plant, int units, const std::vector<std::vector<int16_t>>& links);
// The same in the interactive program's plant.
void MakePlant(int units, const std::vector<std::vector<int16_t>>& links);

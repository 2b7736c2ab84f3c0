// The cases of the range of cases: the weather of each river temperature, a case solved on its
// own, and what a row of the range table shows of it.
#pragma once

#include <cstdint>

#include "record/plant.h"

namespace brona::detail {

// F: the river temperatures of the table, one row per degree.
constexpr int rangeTableFrom = 32;
constexpr int rangeTableTo = 99;
constexpr int rangeTableRows = rangeTableTo - rangeTableFrom + 1;

// F: the program's first pass shows a printed report every 5 F, before the table's pass.
constexpr int firstPassFrom = 35;
constexpr int firstPassTo = 95;
constexpr int firstPassStep = 5;
// the table composed from cases solved apart finds the first pass's cases among its rows
static_assert(firstPassFrom >= rangeTableFrom && firstPassTo <= rangeTableTo);

// What a row of the table shows of a case: its weather and what the solution left in the plant,
// failed or not.
struct RangeRow {
    int riverTemp;              // F, the case's
    float dryBulb;              // F
    float wetBulb;              // F
    int16_t load[maxUnits];     // MW, the load the solver used
    float heatRate[maxUnits];   // Btu/kWh
};

// The row of the plant after the solution of a case.
RangeRow RangeRowOf(const Plant& solved);

// A case solved on its own, from the plant's design operation rather than from what the case
// before left. The solver sets every unit's load as it starts and its heat rate as it evaluates
// it; a solution that fails before it reaches a unit leaves that unit's heat rate as it was, on
// the program's plant the one the case before left.
struct RangeCase {
    RangeRow row;
    bool evaluated[maxUnits];   // the solution reached the unit
    int16_t errorCode;          // of the solution, 0 when it succeeded
};

// Sets the weather of case t (F) in the plant and solves it; the plant holds the results.
RangeCase SolveOneRangeCase(Plant& solving, int t);

// The weather of the case with river temperature t (F): the air derived from it.
void SetCaseWeather(Plant& weathered, int t);

}  // namespace brona::detail

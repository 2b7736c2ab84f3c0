#pragma once

#include <cstdint>
#include <vector>

#include "record/plant.h"
#include "shell/line_sink.h"

// F: the river temperatures of the table, one row per degree.
constexpr int rangeTableFrom = 32;
constexpr int rangeTableTo = 99;
constexpr int rangeTableRows = rangeTableTo - rangeTableFrom + 1;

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

// The table's two heading lines (the unit labels, the column names) and one row, 11 characters a
// unit in both.
void ComposeRangeHeading(int unitCount, LineSink& sink);
void ComposeRangeRow(const RangeRow& row, int unitCount, LineSink& sink);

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

// The table the program prints after running the range on start, a plant in its design operation,
// composed from cases[i], the case of river temperature rangeTableFrom + i, each solved on its
// own from the design operation (rangeTableRows of them; the table ends before a missing one):
// the heading and one row per case, with the heat rates the program's plant holds after a failed
// solution.
void ComposeRangeTable(const Plant& start, const std::vector<RangeCase>& cases, LineSink& sink);

// The range of cases on the program's plant: a printed report every 5 F, then the table.
void RunRangeOfCases();

// The weather of the case with river temperature t (F): the air derived from it.
void SetCaseWeather(Plant& weathered, int t);

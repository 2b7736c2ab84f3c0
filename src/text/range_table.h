// The range table: the unit loads and heat rates of the range of cases, a row per river
// temperature, composed into a line sink.
#pragma once

#include <vector>

#include "model/range_cases.h"
#include "record/plant.h"
#include "text/line_sink.h"

namespace brona::detail {

// The table's two heading lines (the unit labels, the column names) and one row, 11 characters a
// unit in both.
void ComposeRangeHeading(int unitCount, LineSink& sink);
void ComposeRangeRow(const RangeRow& row, int unitCount, LineSink& sink);

// The table the program prints after running the range on start, a plant in its design operation,
// composed from cases[i], the case of river temperature rangeTableFrom + i, each solved on its
// own from the design operation (rangeTableRows of them; the table ends before a missing one):
// the heading and one row per case, with the heat rates the program's plant holds after a failed
// solution.
void ComposeRangeTable(const Plant& start, const std::vector<RangeCase>& cases, LineSink& sink);

}  // namespace brona::detail

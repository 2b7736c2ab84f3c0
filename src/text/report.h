// The results report of a solved plant, composed into a line sink.
#pragma once

#include "record/plant.h"
#include "text/line_sink.h"

namespace brona::detail {

// The results report of a solved plant, its lines as the program shows and prints them: the title
// screen's lines, the weather, a line per unit and one per tower. It only formats what the solver
// left in the plant.
void ComposeResultsReport(const Plant& solved, LineSink& sink);

}  // namespace brona::detail

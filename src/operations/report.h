#pragma once

#include "record/plant.h"
#include "shell/line_sink.h"

// The results report of a solved plant, its lines as the program shows and prints them: the title
// screen's lines, the weather, a line per unit and one per tower. It only formats what the solver
// left in the plant.
void ComposeResultsReport(const Plant& solved, LineSink& sink);

// The results report of the last solution on a new screen (and page, while printing is on), shown
// and printed line for line, then the space-bar wait unless a range of cases is running.
void ShowResultsReport();

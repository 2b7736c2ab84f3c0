// A solution as the program shows it: a waiting line and a progress line for every unit and tower
// evaluation while it runs (screen only), the results report after a success.
#pragma once

#include "model/solver.h"
#include "record/plant.h"

// The progress lines, composed in the session's lineBuffer and shown on the screen only.
void ShowUnitProgressLine(int number, const UnitResult& unit, float steamTemp);
void ShowTowerProgressLine(int number, const TowerOperation& operation, const TowerResult& tower, float bypassFlow);

// The observer that shows them for the program's plant, after the waiting line.
SolutionObserver& ScreenProgress();

// SolvePlant with the progress on the screen, then the results report when errorCode is 0.
void SolveAndShowReport();

// The results report of the last solution on a new screen (and page, while printing is on), shown
// and printed line for line, then the space-bar wait unless a range of cases is running.
void ShowResultsReport();

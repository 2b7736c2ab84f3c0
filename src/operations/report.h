#pragma once

// The results report of the last solution: weather, units, towers.
void ShowResultsReport();

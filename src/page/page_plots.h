// The layouts of the study page's plots, from what the page gathered (page/study_page.h).
#pragma once

#include <string>

#include "page/plot.h"
#include "page/study_page.h"

namespace brona::detail {

// The plant title as the program shows it, in UTF-8, without its trailing blanks.
std::string PageTitle(const StudyPage& page);

// "Jul 2026" of "2026-07"; the year only with the first month and each January.
std::string MonthName(const std::string& month, bool withYear);

// Each unit's lost MWh of each month, stacked.
PlotLayout MonthlyLossLayout(const StudyPage& page);
// Each unit's load from the highest down against the hours at or above it.
PlotLayout DurationLayout(const StudyPage& page);
// Each unit's mean load of each day (or bin of days), curtailed days crossed.
PlotLayout DailyLoadLayout(const StudyPage& page);
// The curtailed hours by day of the year and hour of the day, coloured by the MW lost in them.
PlotLayout CurtailedMapLayout(const StudyPage& page);
// Each unit's load and heat rate against the river temperature, the curtailed region shaded.
PlotLayout RangeLayout(const StudyPage& page);

}  // namespace brona::detail

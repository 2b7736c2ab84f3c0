// The study page: one self-contained HTML file of a case list or of the range of cases, for a reader
// with a browser and no BRONA. It shows the plant, where the cases came from, the summary of each
// unit and of the plant, the months, and inline SVG plots drawn by the code of --plot (page/plot.h).
// The batch tool and the Python package fill the same StudyPage, case by case, and compose it here.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "record/plant.h"
#include "study/case_study.h"
#include "study/summary.h"

namespace brona::detail {

// One row of the range of cases: its weather and what each unit reached.
struct PageRangeRow {
    int river = 0;                    // F
    double dryBulb = NAN, wetBulb = NAN;  // F
    int errorCode = 0;
    std::vector<double> loadMw, heatRate;  // per unit; NaN for a failed case
    std::vector<char> curtailed;
};

// The plant's weather of the solved cases: where it came from and its span.
struct WeatherSpan {
    bool fromList = false;  // a column of the case list gave it; otherwise the plant's own value
    double low = INFINITY, high = -INFINITY;  // F
};

// Each unit's mean load over a bin of days (a list of any length takes a bounded number of bins).
struct DayBin {
    double hours = 0;                 // of the solved cases in the bin, h
    std::vector<double> loadMwh;      // per unit, MWh
    std::vector<char> curtailed;      // per unit: curtailed in some case of the bin
};

constexpr int pageDays = 366;       // columns of the map of curtailed hours: days of a year
constexpr int pageHours = 24;       // its rows: hours of the day
constexpr size_t maxDayBins = 1500; // more, and the bins of the daily loads become twice as wide

// Which of its columns a case list has: the page says where the cases' figures came from.
struct PageColumns {
    bool hours = false, time = false;
    bool river = false, dryBulb = false, wetBulb = false;
};

// What the page shows; everything a plot needs is binned or summed as the cases come.
struct StudyPage {
    Plant plant{};                    // its design and title; the cases start from its operation
    std::string plantName;            // as the user named the plant
    std::string source;               // the case list as named; empty for the range of cases
    std::string generator;            // the program and version that made the page
    bool range = false;
    PageColumns columns;
    int cases = 0, refused = 0, failed = 0;
    std::string firstTime, lastTime;  // the earliest and latest time of the cases, as written
    double firstDays = INFINITY, lastDays = -INFINITY;  // the same, days since 1970-01-01
    std::array<WeatherSpan, 3> weather;  // river, dry bulb, wet bulb
    Summary summary{0};
    MonthlySummary monthly{0};
    // per unit: hours at each load (MW), and those curtailed, for the load duration curve
    std::vector<std::map<int, double>> durationHours, durationCurtailed;
    double dayWidth = 1;              // days of a bin of dailyLoads
    std::map<long, DayBin> dailyLoads;  // by floor(days / dayWidth)
    // the plant's curtailed hours and their lost MWh by day of the year (0-365) and hour of the day
    std::array<std::array<double, pageHours>, pageDays> curtailedHours{}, lostMwh{};
    std::vector<PageRangeRow> rangeRows;
};

// A page for a case list with these columns, or for the range of cases.
void StartStudyPage(StudyPage& page, const Plant& plant, const PageColumns& columns);
void StartRangePage(StudyPage& page, const Plant& plant);

// One case of the list, in the list's order: into the summaries and the plots' bins.
void AddCaseToPage(StudyPage& page, const Outcome& o);

// The case of river temperature river (F) of the range of cases.
void AddRangeCaseToPage(StudyPage& page, const Outcome& o, int river);

// The whole HTML file: no script, no request leaving the file, printable; outputError with a message
// when a plot could not be drawn.
brona::Result<std::string> StudyPageHtml(const StudyPage& page);

}  // namespace brona::detail

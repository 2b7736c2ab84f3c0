/*
 * Turns the gathered figures of a study page into plot layouts, plain data that the plotting code
 * draws later. Each layout function reads the page without changing it, sets the title and axis
 * options, fills its panels with a series per unit or with map cells, and returns the layout by
 * value. Time axes count days since 1970-01-01. A NaN breaks a line into separate runs, and a
 * unit's place in the series list picks its colour.
 */
#include "page/page_plots.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "plant/plant_json.h"

namespace brona::detail {

namespace {

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of 1 January 2000, a leap year: the map's days of the year are its days.
constexpr double mapYearStart = 10957;
// levels of the map's colour ramp
constexpr int mapLevels = 5;

std::string UnitName(size_t u)
{
    return "unit " + std::to_string(u + 1);
}

std::string Whole(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", x);
    return text;
}

}  // namespace

std::string PageTitle(const StudyPage& page)
{
    std::string title = PlantToJson(page.plant.design)["title"].get<std::string>();
    // The explicit length 2 keeps the NUL in the set, so trailing NULs go as well as spaces. For a
    // title of nothing else the search gives npos, and npos + 1 wraps to 0, which erases it all.
    title.erase(title.find_last_not_of(std::string(" \0", 2)) + 1);
    return title;
}

std::string MonthName(const std::string& month, bool withYear)
{
    // Only a seven-character text is parsed: "2026-07" gives 7 from offset 5. Other lengths, or a
    // month outside 1 to 12, come back unchanged.
    const int m = month.size() == 7 ? std::atoi(month.c_str() + 5) : 0;
    if (m < 1 || m > 12) return month;
    return withYear ? std::string(monthNames[m - 1]) + " " + month.substr(0, 4) : monthNames[m - 1];
}

PlotLayout MonthlyLossLayout(const StudyPage& page)
{
    PlotLayout layout;
    layout.title = PageTitle(page) + " - MWh lost to curtailment by month";
    layout.xLabel = "month";
    layout.bars = true;
    const nlohmann::ordered_json months = page.monthly.Json();
    PlotPanel panel;
    panel.yLabel = "lost (MWh)";
    for (size_t u = 0; u < static_cast<size_t>(page.plant.design.unitCount); ++u) panel.series.push_back({UnitName(u), {}, {}, {}, {}});
    // Empty at first, so the first month differs from it and shows its year.
    std::string year;
    for (const auto& m : months) {
        const std::string name = m["month"].get<std::string>();
        layout.xNames.push_back(MonthName(name, name.substr(0, 4) != year || name.substr(5) == "01"));
        year = name.substr(0, 4);
        for (size_t u = 0; u < panel.series.size(); ++u) {
            // The name is already pushed, so size() - 1 is this month's index. Bars are stacked by
            // position in y, so every unit needs one value a month, in the order of xNames.
            panel.series[u].x.push_back(static_cast<double>(layout.xNames.size() - 1));
            panel.series[u].y.push_back(m["units"][u]["lost_mwh"].get<double>());
        }
    }
    layout.panels.push_back(panel);
    return layout;
}

PlotLayout DurationLayout(const StudyPage& page)
{
    PlotLayout layout;
    layout.title = PageTitle(page) + " - load duration curve of " + std::to_string(page.cases) + " cases";
    layout.xLabel = std::string(page.columns.hours ? "hours" : "cases") + " at or above the load (failed cases left out)";
    layout.markedName = "curtailed";
    PlotPanel panel;
    panel.yLabel = "load (MW)";
    for (size_t u = 0; u < page.durationHours.size(); ++u) {
        PlotSeries s{UnitName(u), {}, {}, {}, {}};
        double total = 0;
        // a step a load, from the highest down, as wide as its hours; a cross in a curtailed one
        for (auto at = page.durationHours[u].rbegin(); at != page.durationHours[u].rend(); ++at) {
            const double from = total;
            total += at->second;
            // Two points at one load make the flat of the step; the next load starts at the same
            // x, which makes the drop. With 500 MW for 10 h and 400 MW for 20 h the points are (0,
            // 500), (10, 500), (10, 400), (30, 400).
            s.x.insert(s.x.end(), {from, total});
            s.y.insert(s.y.end(), {static_cast<double>(at->first), static_cast<double>(at->first)});
            const auto curtailed = page.durationCurtailed[u].find(at->first);
            // The curtailed hours are taken as the left part of the step, with the cross in their
            // middle: 4 of those 20 h at 400 MW put it at 10 + 4 / 2 = 12.
            if (curtailed != page.durationCurtailed[u].end())
                s.crosses.emplace_back(from + curtailed->second / 2, static_cast<double>(at->first));
        }
        panel.series.push_back(s);
    }
    layout.panels.push_back(panel);
    return layout;
}

PlotLayout DailyLoadLayout(const StudyPage& page)
{
    PlotLayout layout;
    const std::string span = page.dayWidth == 1 ? "day" : Whole(page.dayWidth) + " days";
    layout.title = PageTitle(page) + " - each unit's mean load of each " + span;
    layout.xLabel = "time (as the list gives it)";
    layout.timeAxis = true;
    layout.markedName = "curtailed";
    PlotPanel panel;
    panel.yLabel = "load (MW)";
    for (size_t u = 0; u < static_cast<size_t>(page.plant.design.unitCount); ++u) {
        PlotSeries s{UnitName(u), {}, {}, {}, {}};
        // Compared only once the series has a point, so this 0 cannot open a gap before the first
        // bin.
        long last = 0;
        for (const auto& [key, bin] : page.dailyLoads) {
            // a day without cases leaves a gap in the line
            if (!s.x.empty() && key != last + 1) s.x.push_back(NAN), s.y.push_back(NAN), s.marked.push_back(0);
            last = key;
            // The half puts the point in the middle of its bin: key 100 with bins of 7 days gives
            // day 703.5.
            s.x.push_back((static_cast<double>(key) + 0.5) * page.dayWidth);
            // A bin without hours becomes NaN, which avoids a division by zero and breaks the line
            // there. x, y and marked must grow together, as they are read by one index.
            s.y.push_back(bin.hours > 0 && u < bin.loadMwh.size() ? bin.loadMwh[u] / bin.hours : NAN);
            s.marked.push_back(u < bin.curtailed.size() && bin.curtailed[u]);
        }
        panel.series.push_back(s);
    }
    layout.panels.push_back(panel);
    return layout;
}

PlotLayout CurtailedMapLayout(const StudyPage& page)
{
    PlotLayout layout;
    layout.title = PageTitle(page) + " - curtailed hours by day and hour";
    layout.xLabel = "day of the year (the clock time of the list)";
    layout.timeAxis = true;
    layout.yearless = true;
    // An xTo above xFrom fixes the window, so the axis keeps its full span even when few days have
    // cells.
    layout.xFrom = mapYearStart;
    layout.xTo = mapYearStart + pageDays;
    PlotPanel panel;
    panel.yLabel = "hour of the day";
    panel.yFrom = 0;
    panel.yTo = pageHours;
    panel.yTick = 6;
    // the MW lost in a curtailed hour, in levels of a fifth of the most
    double most = 0;
    for (size_t d = 0; d < pageDays; ++d)
        for (size_t h = 0; h < pageHours; ++h)
            if (page.curtailedHours[d][h] > 0) most = std::max(most, page.lostMwh[d][h] / page.curtailedHours[d][h]);
    auto level = [&](size_t d, size_t h) {
        // -1 means no curtailed hours, hence no cell, and guards the division below.
        if (!(page.curtailedHours[d][h] > 0)) return -1;
        const double mw = page.lostMwh[d][h] / page.curtailedHours[d][h];
        // With most at 50 MW, 25 MW gives 2.5, so level 2; 50 MW gives 5, which the min brings
        // back to the top level 4. If nothing was lost, curtailed hours still show at level 0.
        return most > 0 ? std::min(mapLevels - 1, static_cast<int>(mapLevels * mw / most)) : 0;
    };
    // runs of days of one level at an hour are one cell
    for (size_t h = 0; h < pageHours; ++h)
        for (size_t d = 0; d < pageDays;) {
            const int l = level(d, h);
            size_t end = d + 1;
            while (end < pageDays && level(end, h) == l) ++end;
            if (l >= 0)
                panel.cells.push_back({mapYearStart + static_cast<double>(d), mapYearStart + static_cast<double>(end),
                                       static_cast<double>(h), static_cast<double>(h + 1), l});
            // Uncurtailed runs are skipped whole too, and end is at least d + 1, so the loop
            // always advances.
            d = end;
        }
    for (int l = 0; l < mapLevels; ++l)
        panel.levelNames.push_back(Whole(most * l / mapLevels) + "-" + Whole(most * (l + 1) / mapLevels) + " MW");
    layout.panels.push_back(panel);
    return layout;
}

PlotLayout RangeLayout(const StudyPage& page)
{
    PlotLayout layout;
    layout.title = PageTitle(page) + " - range of cases";
    layout.xLabel = "river temperature (F); air derived from it (60 % relative humidity)";
    layout.shadedName = "curtailed";
    for (const PageRangeRow& row : page.rangeRows) {
        if (!std::any_of(row.curtailed.begin(), row.curtailed.end(), [](char c) { return c != 0; })) continue;
        // half a degree either side of a curtailed case
        const double a = row.river - 0.5, b = row.river + 0.5;
        // Rows at 70 and 71 join into one band from 69.5 to 71.5, while one at 75 opens its own.
        // The tolerance absorbs rounding in the river temperatures.
        if (!layout.shaded.empty() && std::fabs(layout.shaded.back().second - a) < 1e-9) layout.shaded.back().second = b;
        else layout.shaded.emplace_back(a, b);
    }
    for (int figure = 0; figure < 2; ++figure) {
        PlotPanel panel;
        panel.yLabel = figure == 0 ? "load (MW)" : "heat rate (Btu/kWh)";
        // The legend is drawn beside the first panel only, so both panels must list the units in
        // the same order for its colours to fit.
        for (size_t u = 0; u < static_cast<size_t>(page.plant.design.unitCount); ++u) {
            PlotSeries s{UnitName(u), {}, {}, {}, {}};
            for (const PageRangeRow& row : page.rangeRows) {
                s.x.push_back(row.river);
                s.y.push_back(figure == 0 ? row.loadMw[u] : row.heatRate[u]);
            }
            panel.series.push_back(s);
        }
        layout.panels.push_back(panel);
    }
    return layout;
}

}  // namespace brona::detail

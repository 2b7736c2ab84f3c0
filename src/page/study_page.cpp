#include "page/study_page.h"

#include <algorithm>
#include <ctime>

#include "page/plot.h"
#include "properties/rounding.h"

namespace brona::detail {

namespace {

// A weather value as the records show it.
double Figure(const std::vector<Field>& weather, size_t k)
{
    return WrittenNumber(weather[k], weatherColumns[k], RecordStyle{});
}

void Begin(StudyPage& page, const Plant& plant)
{
    page.plant = plant;
    const size_t units = static_cast<size_t>(plant.design.unitCount);
    page.summary = Summary(plant.design.unitCount);
    page.monthly = MonthlySummary(plant.design.unitCount);
    page.durationHours.assign(units, {});
    page.durationCurtailed.assign(units, {});
}

// The bins of the daily loads twice as wide, so that their number stays bounded.
void WidenDayBins(StudyPage& page)
{
    std::map<long, DayBin> wider;
    for (auto& [key, bin] : page.dailyLoads) {
        const long k = key >= 0 ? key / 2 : -((1 - key) / 2);  // floor(key / 2)
        DayBin& to = wider[k];
        to.hours += bin.hours;
        to.loadMwh.resize(bin.loadMwh.size());
        to.curtailed.resize(bin.curtailed.size());
        for (size_t u = 0; u < bin.loadMwh.size(); ++u) {
            to.loadMwh[u] += bin.loadMwh[u];
            to.curtailed[u] = to.curtailed[u] || bin.curtailed[u];
        }
    }
    page.dailyLoads.swap(wider);
    page.dayWidth *= 2;
}

// A solved case with a time into the daily loads and the map of curtailed hours.
void AddTimed(StudyPage& page, const Outcome& o, double days, double h)
{
    const size_t units = o.reachedMw.size();
    DayBin& bin = page.dailyLoads[static_cast<long>(std::floor(days / page.dayWidth))];
    bin.loadMwh.resize(units);
    bin.curtailed.resize(units);
    bin.hours += h;
    bool curtailed = false;
    double lost = 0;
    for (size_t u = 0; u < units; ++u) {
        bin.loadMwh[u] += o.reachedMw[u] * h;
        bin.curtailed[u] = bin.curtailed[u] || o.curtailed[u];
        curtailed = curtailed || o.curtailed[u];
        lost += o.lostMw[u] * h;
    }
    if (page.dailyLoads.size() > maxDayBins) WidenDayBins(page);
    if (!curtailed) return;
    // the day of the year and the hour of the day of the clock time as written
    const double day = std::floor(days);
    const time_t start = static_cast<time_t>(day) * 86400;
    struct tm t {};
    gmtime_r(&start, &t);
    // (a whole hour in days is not exact: 13:00 must not fall into 12)
    const int hour = std::clamp(static_cast<int>(std::floor((days - day) * 24 + 1e-6)), 0, pageHours - 1);
    page.curtailedHours[static_cast<size_t>(t.tm_yday)][static_cast<size_t>(hour)] += h;
    page.lostMwh[static_cast<size_t>(t.tm_yday)][static_cast<size_t>(hour)] += lost;
}

}  // namespace

void StartStudyPage(StudyPage& page, const Plant& plant, const PageColumns& columns)
{
    Begin(page, plant);
    page.columns = columns;
    page.weather[0].fromList = columns.river;
    page.weather[1].fromList = columns.dryBulb;
    page.weather[2].fromList = columns.wetBulb;
}

void StartRangePage(StudyPage& page, const Plant& plant)
{
    Begin(page, plant);
    page.range = true;
    page.weather[0].fromList = page.weather[1].fromList = page.weather[2].fromList = true;
}

void AddCaseToPage(StudyPage& page, const Outcome& o)
{
    ++page.cases;
    if (o.refused) ++page.refused;
    else if (o.errorCode != 0) ++page.failed;
    page.summary.Add(o);
    page.monthly.Add(o);
    const double days = o.hasTime && !o.refused ? IsoDays(o.time) : NAN;
    if (std::isfinite(days)) {
        if (days < page.firstDays) page.firstDays = days, page.firstTime = o.time;
        if (days > page.lastDays) page.lastDays = days, page.lastTime = o.time;
    }
    if (o.refused || o.errorCode != 0) return;
    for (size_t k = 0; k < page.weather.size() && k < o.weather.size(); ++k) {
        const double f = Figure(o.weather, k);
        if (!std::isfinite(f)) continue;
        page.weather[k].low = std::min(page.weather[k].low, f);
        page.weather[k].high = std::max(page.weather[k].high, f);
    }
    // a case weighs its hours, or 1 in a list without them
    const double h = page.columns.hours ? o.hours : 1.0;
    for (size_t u = 0; u < page.durationHours.size() && u < o.reachedMw.size(); ++u) {
        page.durationHours[u][o.reachedMw[u]] += h;
        if (o.curtailed[u]) page.durationCurtailed[u][o.reachedMw[u]] += h;
    }
    if (std::isfinite(days)) AddTimed(page, o, days, h);
}

void AddRangeCaseToPage(StudyPage& page, const Outcome& o, int river)
{
    ++page.cases;
    PageRangeRow row;
    row.river = river;
    row.errorCode = o.errorCode;
    if (o.weather.size() >= 3) row.dryBulb = Figure(o.weather, 1), row.wetBulb = Figure(o.weather, 2);
    const bool solved = !o.refused && o.errorCode == 0;
    if (!solved) ++page.failed;
    for (size_t u = 0; u < static_cast<size_t>(page.plant.design.unitCount); ++u) {
        const bool have = solved && u < o.reachedMw.size();
        // the heat rate as the record shows it: a whole number, taken up at a half
        row.loadMw.push_back(have ? static_cast<double>(o.reachedMw[u]) : std::nan(""));
        row.heatRate.push_back(have ? static_cast<double>(RoundUp(o.heatRate[u])) : std::nan(""));
        row.curtailed.push_back(have && o.curtailed[u]);
    }
    for (size_t k = 0; k < page.weather.size() && solved; ++k) {
        const double f = k == 0 ? river : k == 1 ? row.dryBulb : row.wetBulb;
        page.weather[k].low = std::min(page.weather[k].low, f);
        page.weather[k].high = std::max(page.weather[k].high, f);
    }
    page.rangeRows.push_back(row);
}

}  // namespace brona::detail

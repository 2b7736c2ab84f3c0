/*
 * Adds up the outcomes of a case list, weighted by their hours, into tallies for each unit and the
 * plant, and writes the totals as text, JSON or CSV. Summary keeps one set of tallies for the
 * whole list and MonthlySummary one set per month; both feed them through AddCase, so a case
 * counts alike in each. Outcomes are added first and the writers called afterwards; writing
 * changes nothing, so more cases may follow. Means and units of measure are worked out only on
 * writing, from the sums held in Tally.
 */
#include "study/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brona::detail {

using json = nlohmann::ordered_json;

namespace {

// The mean heat rate takes the unit of the records' heat rate column (unitColumns[heatRatePlace]).

// The mean heat rate in the unit system's unit (Btu/kWh or kJ/kWh).
double MeanHeatRate(const Tally& t, UnitSystem units)
{
    // Callers check heatRateHours > 0 first, as this would otherwise divide zero by zero. One hour
    // at 9000 and three at 10000 give 39000 / 4 = 9750.
    const double mean = t.heatRateSum / t.heatRateHours;
    return units == UnitSystem::si ? ToSi(unitColumns[heatRatePlace].quantity, mean) : mean;
}

// "mean_heat_rate_btu_per_kwh", in SI "mean_heat_rate_kj_per_kwh"
std::string MeanHeatRateName(UnitSystem units)
{
    return "mean_" + ColumnName(unitColumns[heatRatePlace], units);
}

}  // namespace

json Tally::Json(UnitSystem units) const
{
    json j;
    j["energy_mwh"] = energy;
    j["lost_mwh"] = lost;
    j["hours_curtailed"] = curtailed;
    j["hours_down"] = down;
    j["hours_failed"] = failed;
    // The value is rounded to a whole number after the conversion, so SI figures are not converted
    // from a rounded mean. Without running hours the member is there but null.
    j[MeanHeatRateName(units)] = heatRateHours > 0 ? json(std::round(MeanHeatRate(*this, units))) : json();
    return j;
}

namespace {

// One case into the units' and the plant's tallies.
void AddCase(const Outcome& o, std::vector<Tally>& units, Tally& plant)
{
    const double h = o.hours;
    // A failed case returns before its results are read, so it adds nothing to energy, lost energy
    // or the heat rate.
    if (o.errorCode != 0) {
        for (Tally& t : units) t.failed += h;
        plant.failed += h;
        return;
    }
    bool anyCurtailed = false, allDown = true;
    double fuel = 0, generated = 0;
    // Stops at the shorter of the tallies and askedMw; the outcome's other per-unit vectors are
    // indexed unchecked and must be at least as long as askedMw.
    for (size_t u = 0; u < units.size() && u < o.askedMw.size(); ++u) {
        Tally& t = units[u];
        t.energy += o.reachedMw[u] * h;
        t.lost += o.lostMw[u] * h;
        if (o.curtailed[u]) t.curtailed += h, anyCurtailed = true;
        if (o.down[u]) t.down += h;
        else allDown = false;
        // Hours down are left out of the mean heat rate, which is thus taken over running hours
        // only.
        if (!o.down[u]) t.HeatRate(o.heatRate[u], h);
        // Heat rate times load is the unit's heat input, so fuel / generated below is the mean
        // weighted by load. With 200 MW at 9000 and 100 MW at 10500 it is 2850000 / 300 = 9500,
        // not the plain average of 9750.
        fuel += o.heatRate[u] * o.reachedMw[u];
        generated += o.reachedMw[u];
    }
    for (size_t u = 0; u < units.size() && u < o.askedMw.size(); ++u) {
        plant.energy += o.reachedMw[u] * h;
        plant.lost += o.lostMw[u] * h;
    }
    // The plant's hours are not the sum of its units': an hour counts once as curtailed however
    // many units were, and as down only when no unit ran.
    if (anyCurtailed) plant.curtailed += h;
    if (allDown) plant.down += h;
    // Without generation there is no plant heat rate, and the test keeps the division from zero.
    if (generated > 0) plant.HeatRate(fuel / generated, h);
}

// A figure of a CSV summary, as JSON writes it.
std::string Figure(double x)
{
    // The dump writes enough digits to read the same double back and marks whole values as
    // decimals: 12.5 stays "12.5" and 12 becomes "12.0".
    return json(x).dump();
}

std::string UnitName(size_t u)
{
    return std::to_string(u + 1);
}

}  // namespace

void Summary::Add(const Outcome& o)
{
    ++cases;
    // Failed cases count in the number of cases and in the hours too, so the title covers the
    // whole list.
    hours += o.hours;
    AddCase(o, units, plant);
}

std::string Summary::Text() const
{
    char line[2048];  // six numbers of up to 309 digits (a huge hours weight) still fit
    std::snprintf(line, sizeof line, "summary of %d cases, %.1f hours\n", cases, hours);
    std::string text = line;
    // seven columns of name, six of 12 each: 79 columns, one line of an 80-column terminal
    const char* const heads[2][6] = {{"energy", "lost", "hours", "hours", "hours", "heat rate"},
                                     {"MWh", "MWh", "curtailed", "down", "failed", ""}};
    const QuantityUnits& rate = UnitsOf(unitColumns[heatRatePlace].quantity);
    const std::string heatRateUnit(unitSystem == UnitSystem::si ? rate.siShown : rate.ipShown);
    for (const auto& h : heads) {
        // The widths must match those in row below, or the headings drift off their columns. The
        // last cell falls back to the heat rate's unit where the table gives no text.
        std::snprintf(line, sizeof line, "%-7s%12s%12s%12s%12s%12s%12s\n", "", h[0], h[1], h[2], h[3], h[4],
                      *h[5] != '\0' ? h[5] : heatRateUnit.c_str());
        text += line;
    }
    auto row = [&](const std::string& name, const Tally& t) {
        // The dash stays for a unit that never ran in a solved case.
        char hr[32] = "-";
        if (t.heatRateHours > 0) std::snprintf(hr, sizeof hr, "%.0f", MeanHeatRate(t, unitSystem));
        std::snprintf(line, sizeof line, "%-7s%12.1f%12.1f%12.1f%12.1f%12.1f%12s\n", name.c_str(), t.energy, t.lost,
                      t.curtailed, t.down, t.failed, hr);
        text += line;
    };
    for (size_t u = 0; u < units.size(); ++u) row("unit " + std::to_string(u + 1), units[u]);
    row("plant", plant);
    return text;
}

json Summary::Json() const
{
    json j;
    j["cases"] = cases;
    j["hours"] = hours;
    j["units"] = json::array();
    for (size_t u = 0; u < units.size(); ++u) {
        json t = units[u].Json(unitSystem);
        // The tally does not know its unit's number, so it is added here, from 1, and comes last
        // in the object.
        t["unit"] = u + 1;
        j["units"].push_back(t);
    }
    j["plant"] = plant.Json(unitSystem);
    return j;
}

std::string Summary::Csv() const
{
    std::string text = "unit,energy_mwh,lost_mwh,hours_curtailed,hours_down,hours_failed," + MeanHeatRateName(unitSystem) + "\n";
    auto row = [&](const std::string& name, const Tally& t) {
        // A missing mean leaves the cell empty, so the row keeps its seven columns.
        const std::string hr = t.heatRateHours > 0 ? Figure(std::round(MeanHeatRate(t, unitSystem))) : "";
        text += name + "," + Figure(t.energy) + "," + Figure(t.lost) + "," + Figure(t.curtailed) + "," +
                Figure(t.down) + "," + Figure(t.failed) + "," + hr + "\n";
    };
    for (size_t u = 0; u < units.size(); ++u) row(UnitName(u), units[u]);
    row("plant", plant);
    return text;
}

void MonthlySummary::Add(const Outcome& o)
{
    // Counted before the test for a month, so the title's cases include those whose time was
    // refused, although their hours fall in no month.
    ++cases_;
    if (o.month.empty()) return;
    // Finds the first month not before the outcome's. Names like "2026-09" sort as text in order
    // of time because year and month have fixed widths.
    auto at = std::lower_bound(months_.begin(), months_.end(), o.month,
                               [](const Month& m, const std::string& name) { return m.name < name; });
    if (at == months_.end() || at->name != o.month) {
        Month m;
        m.name = o.month;
        // Each unit needs its tally before AddCase runs, as that loops over the tallies it is
        // given.
        m.units.resize(static_cast<size_t>(unitCount_));
        // Inserting at the place found keeps the months sorted, which the next search relies on,
        // even when cases come out of order. The insertion may move the vector's storage, so the
        // iterator is taken anew.
        at = months_.insert(at, m);
    }
    at->hours += o.hours;
    AddCase(o, at->units, at->plant);
}

std::string MonthlySummary::Text() const
{
    char line[2048];  // four numbers of up to 309 digits (a huge hours weight) still fit
    double hours = 0;
    // Sums the months' hours, so cases without a month are missing from this figure, though not
    // from the count beside it.
    for (const Month& m : months_) hours += m.hours;
    std::snprintf(line, sizeof line, "summary by month of %d cases, %.1f hours\n", cases_, hours);
    std::string text = line;
    const char* const heads[2][4] = {{"hours", "energy", "lost", "hours"}, {"", "MWh", "MWh", "curtailed"}};
    for (const auto& h : heads) {
        std::snprintf(line, sizeof line, "%-8s%-7s%10s%12s%12s%12s\n", "", "", h[0], h[1], h[2], h[3]);
        text += line;
    }
    for (const Month& m : months_) {
        // Made anew for each month, because it captures m for the name and the hours that every
        // row of the month repeats.
        auto row = [&](const std::string& name, const Tally& t) {
            std::snprintf(line, sizeof line, "%-8s%-7s%10.1f%12.1f%12.1f%12.1f\n", m.name.c_str(), name.c_str(),
                          m.hours, t.energy, t.lost, t.curtailed);
            text += line;
        };
        for (size_t u = 0; u < m.units.size(); ++u) row("unit " + UnitName(u), m.units[u]);
        row("plant", m.plant);
    }
    return text;
}

json MonthlySummary::Json() const
{
    json months = json::array();
    for (const Month& m : months_) {
        auto tally = [](const Tally& t) {
            json j;
            j["energy_mwh"] = t.energy;
            j["lost_mwh"] = t.lost;
            j["hours_curtailed"] = t.curtailed;
            return j;
        };
        json j;
        j["month"] = m.name;
        j["hours"] = m.hours;
        j["units"] = json::array();
        for (size_t u = 0; u < m.units.size(); ++u) {
            json t;
            t["unit"] = u + 1;
            // Kept in a named variable because items() only refers to its object: a temporary
            // written straight into the loop's range could be gone before the first pass.
            const json figures = tally(m.units[u]);
            for (const auto& [k, v] : figures.items()) t[k] = v;
            j["units"].push_back(t);
        }
        j["plant"] = tally(m.plant);
        months.push_back(j);
    }
    return months;
}

std::string MonthlySummary::Csv() const
{
    std::string text = "month,unit,hours,energy_mwh,lost_mwh,hours_curtailed\n";
    for (const Month& m : months_) {
        auto row = [&](const std::string& name, const Tally& t) {
            // The month's hours stand in each of its rows, so adding up that column counts them
            // once per row: two units and the plant give three times the hours.
            text += m.name + "," + name + "," + Figure(m.hours) + "," + Figure(t.energy) + "," + Figure(t.lost) + "," +
                    Figure(t.curtailed) + "\n";
        };
        for (size_t u = 0; u < m.units.size(); ++u) row(UnitName(u), m.units[u]);
        row("plant", m.plant);
    }
    return text;
}

}  // namespace brona::detail

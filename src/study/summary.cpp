#include "study/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using json = nlohmann::ordered_json;

json Tally::Json() const
{
    json j;
    j["energy_mwh"] = energy;
    j["lost_mwh"] = lost;
    j["hours_curtailed"] = curtailed;
    j["hours_down"] = down;
    j["hours_failed"] = failed;
    j["mean_heat_rate_btu_per_kwh"] = heatRateHours > 0 ? json(std::round(heatRateSum / heatRateHours)) : json();
    return j;
}

void Summary::Add(const Outcome& o)
{
    ++cases;
    const double h = o.hours;
    hours += h;
    if (o.errorCode != 0) {
        for (Tally& t : units) t.failed += h;
        plant.failed += h;
        return;
    }
    bool anyCurtailed = false, allDown = true;
    double fuel = 0, generated = 0;
    for (size_t u = 0; u < units.size() && u < o.askedMw.size(); ++u) {
        Tally& t = units[u];
        t.energy += o.reachedMw[u] * h;
        t.lost += std::max(0, o.askedMw[u] - o.reachedMw[u]) * h;
        if (o.curtailed[u]) t.curtailed += h, anyCurtailed = true;
        if (o.down[u]) t.down += h;
        else allDown = false;
        if (!o.down[u]) t.HeatRate(o.heatRate[u], h);
        fuel += o.heatRate[u] * o.reachedMw[u];
        generated += o.reachedMw[u];
    }
    for (size_t u = 0; u < units.size(); ++u) {
        plant.energy += o.reachedMw[u] * h;
        plant.lost += std::max(0, o.askedMw[u] - o.reachedMw[u]) * h;
    }
    if (anyCurtailed) plant.curtailed += h;
    if (allDown) plant.down += h;
    if (generated > 0) plant.HeatRate(fuel / generated, h);
}

std::string Summary::Text() const
{
    char line[2048];  // six numbers of up to 309 digits (a huge hours weight) still fit
    std::snprintf(line, sizeof line, "summary of %d cases, %.1f hours\n", cases, hours);
    std::string text = line;
    // seven columns of name, six of 12 each: 79 columns, one line of an 80-column terminal
    const char* const heads[2][6] = {{"energy", "lost", "hours", "hours", "hours", "heat rate"},
                                     {"MWh", "MWh", "curtailed", "down", "failed", "Btu/kWh"}};
    for (const auto& h : heads) {
        std::snprintf(line, sizeof line, "%-7s%12s%12s%12s%12s%12s%12s\n", "", h[0], h[1], h[2], h[3], h[4], h[5]);
        text += line;
    }
    auto row = [&](const std::string& name, const Tally& t) {
        char hr[32] = "-";
        if (t.heatRateHours > 0) std::snprintf(hr, sizeof hr, "%.0f", t.heatRateSum / t.heatRateHours);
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
        json t = units[u].Json();
        t["unit"] = u + 1;
        j["units"].push_back(t);
    }
    j["plant"] = plant.Json();
    return j;
}

// The summary of a case list with hours: energy, lost energy, hours curtailed, down and failed,
// and the mean heat rate, of each unit and of the plant, from the cases' outcomes. Energy is lost
// only by curtailment: a unit run at a power level that reaches less than that share of its design
// load loses nothing.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "study/case_study.h"

namespace brona::detail {

struct Tally {
    double energy = 0, lost = 0, curtailed = 0, down = 0, failed = 0, heatRateHours = 0, heatRateSum = 0;
    void HeatRate(double hr, double h)
    {
        heatRateSum += hr * h;
        heatRateHours += h;
    }
    // the mean heat rate in the unit system's unit
    nlohmann::ordered_json Json(UnitSystem units = UnitSystem::ip) const;
};

struct Summary {
    int cases = 0;
    double hours = 0;
    std::vector<Tally> units;
    Tally plant;
    UnitSystem unitSystem = UnitSystem::ip;  // of the mean heat rate written

    explicit Summary(int unitCount) : units(static_cast<size_t>(unitCount)) {}

    // A case that failed (refused or not solved) counts only as failed hours. The plant's heat rate
    // of an hour is its units' weighted by their loads, then weighted by hours as a unit's.
    void Add(const Outcome& o);
    // The lines of the summary: a title, two of headings, one a unit and one for the plant.
    std::string Text() const;
    nlohmann::ordered_json Json() const;
    // A header row and a row a unit and one for the plant ("plant" in the unit column).
    std::string Csv() const;
};

// The summary by month of a case list with a time and an hours column: per unit and for the plant,
// energy, lost energy and hours curtailed of each month the cases' times fall in, months in order.
// A case whose time was refused falls in none.
class MonthlySummary {
public:
    explicit MonthlySummary(int unitCount) : unitCount_(unitCount) {}
    void Add(const Outcome& o);
    // A title, two lines of headings, then per month a line a unit and one for the plant.
    std::string Text() const;
    nlohmann::ordered_json Json() const;
    // month,unit,hours,energy_mwh,lost_mwh,hours_curtailed: a row per month and unit, and the plant's.
    std::string Csv() const;

private:
    struct Month {
        std::string name;  // "2026-07"
        double hours = 0;
        std::vector<Tally> units;
        Tally plant;
    };
    int unitCount_;
    int cases_ = 0;
    std::vector<Month> months_;  // in order of their names
};

}  // namespace brona::detail

// brona._brona.study_page: the study page (page/study_page.h) of a result of brona.cases or
// brona.range_of_cases, its rows read back from the DataFrame's columns into the cases' outcomes, so
// that the page is composed by the code that composes brona-batch's --page.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "page/study_page.h"
#include "plant/plant_load.h"
#include "study/case_time.h"

using namespace brona::detail;

namespace py = pybind11;

namespace {

using Numbers = py::array_t<double, py::array::c_style | py::array::forcecast>;

Field NumberValue(double x)
{
    Field f;
    if (!std::isfinite(x)) return f;
    f.kind = Field::number;
    f.value = x;
    return f;
}

// The DataFrame's columns of numbers, and the place of each one a case needs, found once.
struct Frame {
    std::vector<std::string> names;
    std::vector<std::vector<double>> numbers;
    enum { load, lost, heatRate, curtailed, down, unitFigures };
    int code = -1, hours = -1, weather[3] = {-1, -1, -1};
    std::vector<std::array<int, unitFigures>> units;

    int Find(const std::string& name) const
    {
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    }
    void Place(int unitCount)
    {
        code = Find("error_code");
        hours = Find("hours");
        const char* const weatherKeys[] = {"river_f", "dry_bulb_f", "wet_bulb_f"};
        for (int k = 0; k < 3; ++k) weather[k] = Find(weatherKeys[k]);
        const char* const unitKeys[unitFigures] = {"load_mw", "lost_mw", "heat_rate_btu_per_kwh", "curtailed", "down"};
        units.resize(static_cast<size_t>(unitCount));
        for (int u = 0; u < unitCount; ++u)
            for (int k = 0; k < unitFigures; ++k) {
                // built piece by piece: g++ 12 warns of an overlap (-Wrestrict) in the one expression
                std::string name = "u";
                name += std::to_string(u + 1);
                name += '_';
                name += unitKeys[k];
                units[static_cast<size_t>(u)][static_cast<size_t>(k)] = Find(name);
            }
    }
    double At(int column, size_t row) const
    {
        if (column < 0 || row >= numbers[static_cast<size_t>(column)].size()) return NAN;
        return numbers[static_cast<size_t>(column)][row];
    }
};

// The outcome of a row as the figures of the summaries and the plots need it.
Outcome RowOutcome(const Frame& frame, size_t row, const std::vector<std::string>& times)
{
    Outcome o;
    const double code = frame.At(frame.code, row);
    o.errorCode = std::isfinite(code) ? static_cast<int>(code) : 0;
    o.refused = o.errorCode == -1;
    const double hours = frame.At(frame.hours, row);
    o.hasHours = true;
    o.hoursTaken = std::isfinite(hours) && !o.refused;
    o.hours = std::isfinite(hours) ? hours : 0;
    if (row < times.size() && !times[row].empty()) {
        o.hasTime = true;
        o.time = times[row];
        if (!IsoDateTime(o.time, o.month)) o.month.clear();
    }
    for (int column : frame.weather) o.weather.push_back(NumberValue(frame.At(column, row)));
    for (const auto& unit : frame.units) {
        auto whole = [&](int column) {
            const double x = frame.At(column, row);
            return std::isfinite(x) ? static_cast<int>(std::lround(x)) : 0;
        };
        const int reached = whole(unit[Frame::load]), lost = whole(unit[Frame::lost]);
        o.reachedMw.push_back(reached);
        o.lostMw.push_back(lost);
        o.askedMw.push_back(reached + lost);
        const double heatRate = frame.At(unit[Frame::heatRate], row);
        o.heatRate.push_back(std::isfinite(heatRate) ? heatRate : 0.0);
        o.curtailed.push_back(frame.At(unit[Frame::curtailed], row) > 0);
        o.down.push_back(frame.At(unit[Frame::down], row) > 0);
    }
    return o;
}

// plantFile: the plant's file bytes; plantName: how the user knows it; columns: name to numbers (the
// flags as 0 and 1); times: the time column's cells ("" for none); have: which of hours, time, river,
// dry_bulb and wet_bulb the case list had. The summary is the frame's own, as brona.summary gives it.
py::bytes StudyPageOf(const py::bytes& plantFile, const std::string& plantName,
                      const std::string& source, const std::string& generator, bool range, const py::dict& columns,
                      const std::vector<std::string>& times, const std::vector<std::string>& have)
{
    PlantLoad load = ReadPlantBytes(std::string(plantFile));
    if (!load.ok()) throw py::value_error("write_page: the plant's file bytes do not read back");
    Plant plant = DesignOperation(load.value);
    Frame frame;
    size_t rows = 0;
    for (const auto& [name, values] : columns) {
        frame.names.push_back(name.cast<std::string>());
        const Numbers array = values.cast<Numbers>();
        frame.numbers.emplace_back(array.data(), array.data() + array.size());
        rows = std::max(rows, frame.numbers.back().size());
    }
    frame.Place(plant.design.unitCount);
    auto has = [&](const char* name) { return std::find(have.begin(), have.end(), name) != have.end(); };
    StudyPage page;
    if (range) StartRangePage(page, plant);
    else StartStudyPage(page, plant, {has("hours"), has("time"), has("river"), has("dry_bulb"), has("wet_bulb")});
    page.plantName = plantName;
    page.source = source;
    page.generator = generator;
    for (size_t row = 0; row < rows; ++row) {
        const Outcome o = RowOutcome(frame, row, times);
        if (range) {
            const double river = o.weather[0].kind == Field::number ? o.weather[0].value : NAN;
            AddRangeCaseToPage(page, o, std::isfinite(river) ? static_cast<int>(std::lround(river)) : 0);
        } else {
            AddCaseToPage(page, o);
        }
    }
    brona::Result<std::string> html;
    {
        py::gil_scoped_release release;
        html = StudyPageHtml(page);
    }
    if (!html.ok()) throw std::runtime_error("write_page: " + html.status.message);
    return py::bytes(html.value);
}

}  // namespace

void RegisterPage(py::module_& m)
{
    m.def("study_page", &StudyPageOf);
}

// brona._brona's weather part: hourly weather files read and checked as brona-batch weather reads
// them, their case lists, and the wet bulb of the model's own saturation curve over arrays.
#include "weather_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>

#include "study/weather.h"

using namespace brona::detail;

namespace py = pybind11;

namespace {

constexpr double paPerPsi = 6894.757;

[[noreturn]] void Refuse(const WeatherStatus& status)
{
    py::object type = py::module_::import("brona._errors").attr("WeatherFileError");
    // the field's number, "0" for the line as a whole
    py::object e = type(py::bytes(WeatherFaultText(status)), static_cast<int>(status.code), status.line,
                        py::bytes(status.field.empty() ? std::string("0") : status.field));
    PyErr_SetObject(type.ptr(), e.ptr());
    throw py::error_already_set();
}

WeatherFile Parsed(const std::string& bytes)
{
    WeatherFile file;
    WeatherStatus status;
    {
        py::gil_scoped_release unlocked;
        status = ParseWeatherFile(bytes, file);
    }
    if (!status.ok()) Refuse(status);
    return file;
}

template <typename T, typename Get>
py::array_t<T> HourColumn(const WeatherFile& file, Get get)
{
    py::array_t<T> a(static_cast<py::ssize_t>(file.hours.size()));
    T* out = a.mutable_data();
    for (size_t i = 0; i < file.hours.size(); ++i) out[i] = static_cast<T>(get(file.hours[i]));
    return a;
}

// The file's location and its hours, column by column (NaN where the file marks a value missing).
py::dict ReadWeather(const std::string& bytes)
{
    const WeatherFile file = Parsed(bytes);
    py::dict hours;
    hours["line"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.line; });
    hours["year"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.year; });
    hours["month"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.month; });
    hours["day"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.day; });
    hours["hour"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.hour; });
    hours["minute"] = HourColumn<int64_t>(file, [](const WeatherHour& h) { return h.minute; });
    hours["dry_bulb_c"] = HourColumn<double>(file, [](const WeatherHour& h) { return h.dryBulbC; });
    hours["dew_point_c"] = HourColumn<double>(file, [](const WeatherHour& h) { return h.dewPointC; });
    hours["relative_humidity"] = HourColumn<double>(file, [](const WeatherHour& h) { return h.relativeHumidity; });
    hours["station_pressure_pa"] = HourColumn<double>(file, [](const WeatherHour& h) { return h.pressurePa; });
    py::dict out;
    out["location"] = py::bytes(file.location);
    out["time_zone"] = file.timeZoneHours;
    out["elevation"] = file.elevationM;
    out["records_per_hour"] = file.recordsPerHour;
    out["hours"] = hours;
    return out;
}

// The case list brona-batch weather writes for the file, with the river of each month (F), and
// what it holds.
// With readings (minutes on the file's clock and F, in time order), each record's river comes from
// them as brona-batch weather --river-file takes them.
py::tuple WeatherCases(const std::string& bytes, const std::vector<double>& riverByMonth, int year,
                       const std::vector<int64_t>& minutes, const std::vector<double>& readings)
{
    const WeatherFile file = Parsed(bytes);
    WeatherCaseOptions options;
    for (size_t m = 0; m < options.riverF.size() && m < riverByMonth.size(); ++m) options.riverF[m] = riverByMonth[m];
    options.year = year;
    for (size_t i = 0; i < minutes.size() && i < readings.size(); ++i) options.readings.push_back({minutes[i], readings[i]});
    std::string csv;
    WeatherCaseTally tally;
    WeatherStatus status;
    {
        py::gil_scoped_release unlocked;
        status = WeatherCaseList(file, options, csv, tally);
    }
    if (!status.ok()) Refuse(status);
    py::dict t;
    t["hours"] = tally.hours;
    t["from_dew_point"] = tally.fromDewPoint;
    t["from_humidity"] = tally.fromHumidity;
    t["standard_pressure"] = tally.standardPressure;
    t["cold_air"] = tally.coldAir;
    t["mixed_years"] = tally.mixedYears;
    t["no_river"] = tally.noRiver;
    return py::make_tuple(py::bytes(csv), t);
}

// (i) dry bulb, F; dew point, F; relative humidity, %; air pressure, psia: arrays of one shape, NaN
// for none  (o) wet bulb, F, NaN where neither the dew point nor the humidity is given.
py::array_t<double> WetBulbs(const py::array_t<double, py::array::c_style | py::array::forcecast>& dryBulb,
                             const py::array_t<double, py::array::c_style | py::array::forcecast>& dewPoint,
                             const py::array_t<double, py::array::c_style | py::array::forcecast>& humidity,
                             const py::array_t<double, py::array::c_style | py::array::forcecast>& pressure)
{
    const py::ssize_t n = dryBulb.size();
    if (dewPoint.size() != n || humidity.size() != n || pressure.size() != n)
        throw py::value_error("wet_bulb: the arrays differ in size");
    py::array_t<double> out(n);
    const double *t = dryBulb.data(), *d = dewPoint.data(), *h = humidity.data(), *p = pressure.data();
    double* w = out.mutable_data();
    py::gil_scoped_release unlocked;
    for (py::ssize_t i = 0; i < n; ++i) {
        const double vapour = std::isnan(t[i]) ? NAN : VapourPressurePsia(t[i], d[i], h[i]);
        w[i] = std::isnan(vapour) || !(p[i] > 0) ? NAN : WetBulbF(t[i], vapour, p[i]);
    }
    return out;
}

}  // namespace

void AddWeatherBindings(py::module_& m)
{
    m.def("read_weather", &ReadWeather);
    m.def("weather_cases", &WeatherCases);
    m.def("wet_bulbs", &WetBulbs);
    m.def("standard_pressure_psia", [](double elevationM) { return StandardPressurePa(elevationM) / paPerPsi; });
}

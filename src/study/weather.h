// Hourly weather files (EPW: eight header lines, then a line an hour) as case lists: the hour's
// time, dry bulb and wet bulb in F, its weight in hours, and a river temperature given by the user,
// since the file has none. Bytes in, text out: no file, console or global, for the batch tool and a
// scripting module alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brona/status.h"

namespace brona::detail {

// One data line of a weather file; NaN where the file marks a value missing.
struct WeatherHour {
    int line = 0;  // in the file, from 1
    int year = 0, month = 0, day = 0;
    int hour = 0;    // 1 to 24: the hour ending, local standard time
    int minute = 0;  // 0 to 60: the end of an interval shorter than an hour
    double dryBulbC = 0;
    double dewPointC = 0;
    double relativeHumidity = 0;  // percent
    double pressurePa = 0;        // at the station
};

struct WeatherFile {
    std::string location;      // the place, as LOCATION names it (city, state, country)
    double timeZoneHours = 0;  // local standard time against UTC, h
    double elevationM = 0;     // NaN when not given
    int recordsPerHour = 1;    // from DATA PERIODS
    std::vector<WeatherHour> hours;
};

// Where a weather file goes wrong: fileError with its line (from 1), the field's number (from 1:
// "7"; "" for the line as a whole) and what is wrong ("dry bulb (C): "2x" is not a number").
using WeatherStatus = brona::Status;

// "line 12, field 7: dry bulb (C): "2x" is not a number"
std::string WeatherFaultText(const WeatherStatus& status);

WeatherStatus ParseWeatherFile(std::string_view bytes, WeatherFile& file);

// How an hour's wet bulb came about.
enum class WetBulbSource { dewPoint, relativeHumidity };

// Air pressure of the standard atmosphere at an elevation, Pa; for a station that gives none.
double StandardPressurePa(double elevationM);

// (i) dry bulb, F; partial pressure of the vapour, psia; air pressure, psia  (o) wet bulb, F: the
// temperature whose saturated air has the enthalpy of this air, by the model's saturation curve and
// vapour enthalpy at the given pressure (at 14.696 psia the humidity ratio PsyHumidityRatio gives).
// Vapour at or above saturation gives the dry bulb.
double WetBulbF(double dryBulbF, double vapourPressurePsia, double pressurePsia);

// (i) dry bulb, F; dew point, F, and relative humidity, %, either NaN for none  (o) partial pressure
// of the vapour, psia: the model's saturation pressure at the dew point when there is one, else the
// humidity's share (at most 100 %) of it at the dry bulb; NaN with neither.
double VapourPressurePsia(double dryBulbF, double dewPointF, double relativeHumidity);

// An hour's wet bulb, F: from its dew point when the file gives one, else from its relative
// humidity, at the station pressure (or the standard atmosphere's at the elevation). False when the
// file gives neither.
bool HourWetBulbF(const WeatherFile& file, const WeatherHour& h, double& wetBulbF, WetBulbSource& source);

// A river temperature measured at a time: minutes from 1970-01-01 00:00 on the weather file's
// own clock (its standard time), F.
struct RiverReading {
    int64_t minute = 0;
    double riverF = 0;
};

struct WeatherCaseOptions {
    std::array<double, 12> riverF{};  // by month, F
    int year = 0;                     // the year of every time; 0: the file's years
    // when given, in time order, each record's river instead: the last reading at or before the
    // start of its interval, held until the next and no longer than the readings' median spacing
    // (an hour at least: a daily reading holds its day); an empty cell where none holds
    std::vector<RiverReading> readings;
};

// What the case list holds, for a note to the user.
struct WeatherCaseTally {
    int hours = 0;
    int fromDewPoint = 0, fromHumidity = 0;
    int standardPressure = 0;    // no station pressure: the standard atmosphere's at the elevation
    int coldAir = 0;             // wet bulb below 5 F: the case lists refuse such air
    std::string first, last;     // the times of the first and the last record
    bool mixedYears = false;     // the file's months come from different years (a typical year)
    int noRiver = 0;             // records no river reading holds: their river cells are empty
    std::string firstNoRiver;    // the time of the first of them
};

// The case list of a weather file: a header row time,hours,river,dry_bulb,wet_bulb and a row an
// hour, line feeds. time is ISO 8601 at the start of the interval with the file's time zone
// (2023-07-01T13:00-05:00); temperatures F to 0.01 (0.1 C is 0.18 F, so nothing is lost).
// A file whose years differ from month to month (a typical year) gets its first year throughout
// unless options.year is set. Refused, the status of the first hour that cannot be given: no wet
// bulb, or a day its year does not have.
WeatherStatus WeatherCaseList(const WeatherFile& file, const WeatherCaseOptions& options, std::string& csv,
                              WeatherCaseTally& tally);

}  // namespace brona::detail

#include "study/weather.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "properties/psychrometrics.h"
#include "study/case_time.h"
#include "text/error_line.h"

namespace brona::detail {

namespace {

constexpr int headerLines = 8;  // LOCATION to DATA PERIODS
constexpr int fieldsNeeded = 10;  // year to station pressure
constexpr double paPerPsi = 6894.757;
constexpr double standardPressurePa = 101325.0;
constexpr double molecularWeightRatio = 0.62198;  // water to dry air
constexpr double dryAirSpecificHeat = 0.24;       // Btu/lb F
constexpr double coldestAirF = 5.0;               // the case lists refuse air below it
constexpr double lowestStationM = -500;           // m, below the shores of the Dead Sea
constexpr double highestStationM = 9000;          // m, above the highest summit

// A data line's fields from 1, with their names and the values that mark them missing.
struct DataField {
    const char* name;
    double low, high;  // accepted range
    double missing;    // the file's mark for no value; NaN when the field is never missing
};
constexpr DataField dryBulbField{"dry bulb, C", -70, 70, 99.9};
constexpr DataField dewPointField{"dew point, C", -70, 70, 99.9};
// Readings a little above 100 are accepted here and capped at 100 in HourWetBulbF.
constexpr DataField humidityField{"relative humidity, %", 0, 110, 999};
constexpr DataField pressureField{"station pressure, Pa", 31000, 120000, 999999};

double CelsiusToF(double c)
{
    return c * 1.8 + 32.0;
}

// Splits at every comma, with no regard to quotes. The result has at least one element, an empty
// one for an empty line, so f[0] exists whatever the line; "a,,b" gives three. The views point
// into the caller's bytes and must not outlive them.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole field as a decimal number (blanks around it allowed), nothing else.
bool Number(std::string_view text, double& value)
{
    text = Trimmed(text);
    // from_chars takes a leading minus but no plus, so one plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must reach the end of the text, which refuses "12x", and isfinite refuses the "inf"
    // and "nan" that from_chars reads. On false, value may already have been overwritten.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// As Number, for whole numbers: "7.0" is refused because reading stops at the point, and a number
// too large for an int comes back as an error.
bool Integer(std::string_view text, int& value)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool LeapYear(int year)
{
    // 2000 is a leap year, 1900 and 2023 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must already be known to be 1 to 12; the parser checks that
// range before its first call.
int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

WeatherStatus Fault(int line, int field, const std::string& message)
{
    WeatherStatus status = StatusOf(brona::ErrorCode::fileError, message, field > 0 ? std::to_string(field) : "");
    status.line = line;
    return status;
}

// The saturation vapour pressure of the model's curve, psia, from a temperature in F.
double SaturationPsia(double f)
{
    return PsySatPressure(static_cast<float>(f));
}

// Humidity ratio of saturated air at a pressure, lb/lb dry air.
double SaturationHumidity(double f, double pressurePsia)
{
    const double p = SaturationPsia(f);
    // The floor of 0.01 psia keeps the divisor positive where the saturation pressure nears or
    // passes the air pressure. Without it the ratio would turn infinite or negative there, and the
    // search in WetBulbF needs it to keep rising with temperature.
    return molecularWeightRatio * p / std::max(0.01, pressurePsia - p);
}

// Civil date arithmetic on days since 1970-01-01 (DaysFromCivil: study/case_time.h).
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count, so that dividing by 365 gives the year of the era,
    // 0 to 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Undoes the month formula: day 31 of the March-based year gives 157 / 153 = 1, April, and the
    // next line makes it the 1st.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// "+05:30" for a time zone in hours; "Z" for UTC.
std::string Zone(double hours)
{
    // Rounding to whole minutes comes before the sign and the split, so -3.5 h becomes -210 and
    // then "-03:30", the sign written once.
    const long minutes = std::lround(hours * 60.0);
    if (minutes == 0) return "Z";
    char text[48];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', static_cast<int>(std::labs(minutes) / 60),
                  static_cast<int>(std::labs(minutes) % 60));
    return text;
}

std::string Fixed2(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    // A small negative such as -0.001 prints as "-0.00"; the sign is dropped.
    return std::string(text) == "-0.00" ? "0.00" : text;
}

// The fewest digits that read back as the same double, whatever the locale: 0.25 gives "0.25", 75
// gives "75".
std::string Shortest(double x)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x);
    return error == std::errc() ? std::string(text, end) : "nan";
}

// Line 1: the place, the time zone (field 9) and the elevation (field 10), which may be blank.
WeatherStatus ReadLocation(const std::vector<std::string_view>& f, WeatherFile& file)
{
    if (f[0].substr(0, 3) == "\xEF\xBB\xBF")
        return Fault(1, 1, "LOCATION expected: the file starts with two byte order marks (U+FEFF)");
    if (Trimmed(f[0]) != "LOCATION") return Fault(1, 1, "LOCATION expected: not an EPW weather file");
    std::string place;
    for (size_t i = 1; i <= 3 && i < f.size(); ++i)
        if (!Trimmed(f[i]).empty() && Trimmed(f[i]) != "-") place += (place.empty() ? "" : ", ") + std::string(Trimmed(f[i]));
    file.location = place;
    double zone = 0, elevation = NAN;
    if (f.size() > 8 && !Number(f[8], zone)) return Fault(1, 9, "time zone (h): \"" + std::string(f[8]) + "\" is not a number");
    if (f.size() > 9 && !Trimmed(f[9]).empty() && !Number(f[9], elevation))
        return Fault(1, 10, "elevation (m): \"" + std::string(f[9]) + "\" is not a number");
    if (std::fabs(zone) > 14) return Fault(1, 9, "time zone (h): " + Shortest(zone) + " is not -14 to 14");
    // the air pressure of a station with none given comes from its elevation
    if (elevation < lowestStationM || elevation > highestStationM)
        return Fault(1, 10, "elevation (m): " + Shortest(elevation) + " is not " + Shortest(lowestStationM) + " to " +
                                Shortest(highestStationM));
    file.timeZoneHours = zone;
    file.elevationM = elevation;
    return {};
}

// A data line's fields into h: the time (fields 1 to 5) and the air (7 to 10), each in its range.
WeatherStatus ReadHour(const std::vector<std::string_view>& f, int lineNumber, WeatherHour& h)
{
    if (f.size() < fieldsNeeded)
        return Fault(lineNumber, 0, std::to_string(f.size()) + " fields; an hour needs 10 (year to station pressure)");
    h.line = lineNumber;
    struct Whole {
        int* value;
        const char* name;
        int low, high;
    };
    const Whole wholes[] = {{&h.year, "year", 1, 9999},
                            {&h.month, "month", 1, 12},
                            {&h.day, "day", 1, 31},
                            {&h.hour, "hour", 1, 24},
                            {&h.minute, "minute", 0, 60}};
    for (size_t i = 0; i < std::size(wholes); ++i) {
        const Whole& w = wholes[i];
        const int field = static_cast<int>(i) + 1;
        if (!Integer(f[i], *w.value))
            return Fault(lineNumber, field, std::string(w.name) + ": \"" + std::string(f[i]) + "\" is not a whole number");
        if (*w.value < w.low || *w.value > w.high)
            return Fault(lineNumber, field, std::string(w.name) + ": " + std::to_string(*w.value) + " is not " +
                                                std::to_string(w.low) + " to " + std::to_string(w.high));
    }
    if (h.day > DaysInMonth(h.year, h.month))
        return Fault(lineNumber, 3, "day: " + std::to_string(h.year) + "-" + std::to_string(h.month) + " has no day " +
                                        std::to_string(h.day));
    struct Real {
        double* value;
        const DataField& field;
        size_t index;
    };
    const Real reals[] = {{&h.dryBulbC, dryBulbField, 6},
                          {&h.dewPointC, dewPointField, 7},
                          {&h.relativeHumidity, humidityField, 8},
                          {&h.pressurePa, pressureField, 9}};
    for (const Real& r : reals) {
        const int field = static_cast<int>(r.index) + 1;
        const std::string name = r.field.name;
        if (!Number(f[r.index], *r.value))
            return Fault(lineNumber, field, name + ": \"" + std::string(f[r.index]) + "\" is not a number");
        if (*r.value == r.field.missing) {
            *r.value = NAN;
            continue;
        }
        if (*r.value < r.field.low || *r.value > r.field.high)
            return Fault(lineNumber, field, name + ": " + Shortest(*r.value) + " is not " + Shortest(r.field.low) +
                                                " to " + Shortest(r.field.high) + " (missing: " +
                                                Shortest(r.field.missing) + ")");
    }
    if (std::isnan(h.dryBulbC)) return Fault(lineNumber, 7, "dry bulb, C: missing (99.9); an hour needs one");
    return {};
}

// The end of a record's interval in minutes from its day's midnight: an hourly file ends each
// record on its hour whatever its minute field says.
int EndMinute(const WeatherHour& h, int recordsPerHour)
{
    return recordsPerHour == 1 ? h.hour * 60 : (h.hour - 1) * 60 + h.minute;
}

// True when h comes after before: later in time, or, where a typical year joins months of
// different years, later in its year.
bool Follows(const WeatherHour& before, const WeatherHour& h, int recordsPerHour)
{
    const auto inYear = [&](const WeatherHour& x) {
        return std::array<int, 3>{x.month, x.day, EndMinute(x, recordsPerHour)};
    };
    return inYear(h) > inYear(before) || h.year > before.year;
}

std::string FileTime(const WeatherHour& h, int recordsPerHour)
{
    const int end = EndMinute(h, recordsPerHour);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", h.year, h.month, h.day, end / 60, end % 60);
    return text;
}

// A record whose time repeats or goes back from the one before: both lines named, since either
// may be the one at fault.
WeatherStatus TimeFault(const WeatherHour& before, const WeatherHour& h, int recordsPerHour)
{
    const std::string time = FileTime(h, recordsPerHour), earlier = FileTime(before, recordsPerHour);
    const std::string what = time == earlier ? " repeats line " + std::to_string(before.line) + "'s"
                                             : " comes before line " + std::to_string(before.line) + "'s " + earlier;
    std::string why = ": each record follows the one before";
    if (recordsPerHour == 1 && time == earlier && h.minute != before.minute)
        why += " (DATA PERIODS gives one record an hour)";
    return Fault(h.line, 0, "time " + time + what + why);
}

}  // namespace

std::string WeatherFaultText(const WeatherStatus& status)
{
    std::string text = "line " + std::to_string(status.line);
    if (!status.field.empty()) text += ", field " + status.field;
    return text + ": " + status.message;
}

WeatherStatus ParseWeatherFile(std::string_view bytes, WeatherFile& file)
{
    file = WeatherFile{};
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    int lineNumber = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? bytes.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return Fault(lineNumber, 0, "a NUL byte: not a text file");
        const std::vector<std::string_view> f = Fields(line);
        if (lineNumber == 1) {
            const WeatherStatus status = ReadLocation(f, file);
            if (!status.ok()) return status;
            continue;
        }
        if (lineNumber < headerLines) continue;
        if (lineNumber == headerLines) {
            if (Trimmed(f[0]) != "DATA PERIODS")
                return Fault(lineNumber, 1, "DATA PERIODS expected: an EPW file has 8 header lines");
            int perHour = 1;
            if (f.size() > 2 && !Integer(f[2], perHour))
                return Fault(lineNumber, 3, "records per hour: \"" + std::string(f[2]) + "\" is not a whole number");
            if (perHour < 1 || perHour > 60 || 60 % perHour != 0)
                return Fault(lineNumber, 3, "records per hour: " + std::to_string(perHour) + " does not divide an hour");
            file.recordsPerHour = perHour;
            continue;
        }
        if (Trimmed(line).empty()) continue;
        WeatherHour h;
        const WeatherStatus status = ReadHour(f, lineNumber, h);
        if (!status.ok()) return status;
        if (!file.hours.empty() && !Follows(file.hours.back(), h, file.recordsPerHour))
            return TimeFault(file.hours.back(), h, file.recordsPerHour);
        file.hours.push_back(h);
    }
    if (lineNumber < headerLines)
        return Fault(lineNumber + 1, 0, "the file ends in its header: an EPW file has 8 header lines, LOCATION to DATA PERIODS");
    if (file.hours.empty()) return Fault(lineNumber + 1, 0, "no hours after the header");
    return {};
}

double StandardPressurePa(double elevationM)
{
    // Gives 101325 Pa at sea level and about 89,875 Pa at 1000 m.
    return standardPressurePa * std::pow(1.0 - 2.25577e-5 * elevationM, 5.25588);
}

double WetBulbF(double dryBulbF, double vapourPressurePsia, double pressurePsia)
{
    if (vapourPressurePsia >= SaturationPsia(dryBulbF)) return dryBulbF;
    // Vapour at 0.5 psia in air at 14.696 psia gives 0.62198 * 0.5 / 14.196, about 0.0219.
    const double w = molecularWeightRatio * vapourPressurePsia / (pressurePsia - vapourPressurePsia);
    // the air's enthalpy minus that of saturated air at t, per lb dry air: rises with t, and is
    // zero at the wet bulb (both at the dry bulb's vapour enthalpy, as PsyHumidityRatio has it)
    const double hv = PsyVaporEnthalpy(static_cast<float>(dryBulbF));
    auto gap = [&](double t) {
        const double saturated = dryAirSpecificHeat * t +
                                 SaturationHumidity(t, pressurePsia) * PsyVaporEnthalpy(static_cast<float>(t));
        return saturated - (dryAirSpecificHeat * dryBulbF + w * hv);
    };
    // Bisection: a negative gap means the middle is below the wet bulb, so low moves up, otherwise
    // high moves down. The 150 F bracket falls under 1e-5 after 24 halvings; the limit of 60 only
    // bounds the loop.
    double low = dryBulbF - 150.0, high = dryBulbF;
    for (int i = 0; i < 60 && high - low > 1e-5; ++i) {
        const double middle = (low + high) / 2;
        (gap(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

bool HourWetBulbF(const WeatherFile& file, const WeatherHour& h, double& wetBulbF, WetBulbSource& source)
{
    double pressurePa = h.pressurePa;
    if (std::isnan(pressurePa))
        pressurePa = std::isnan(file.elevationM) ? standardPressurePa : StandardPressurePa(file.elevationM);
    const double dryBulbF = CelsiusToF(h.dryBulbC);
    const double vapour = VapourPressurePsia(dryBulbF, CelsiusToF(h.dewPointC), h.relativeHumidity);
    if (std::isnan(vapour)) return false;
    source = std::isnan(h.dewPointC) ? WetBulbSource::relativeHumidity : WetBulbSource::dewPoint;
    wetBulbF = WetBulbF(dryBulbF, vapour, pressurePa / paPerPsi);
    return true;
}

double VapourPressurePsia(double dryBulbF, double dewPointF, double relativeHumidity)
{
    if (!std::isnan(dewPointF)) return SaturationPsia(dewPointF);
    if (!std::isnan(relativeHumidity)) return std::min(100.0, relativeHumidity) / 100.0 * SaturationPsia(dryBulbF);
    return NAN;
}

namespace {

// The river of records in time order from readings in time order: the last reading at or before a
// record's start holds until the next one, and for no longer than the readings' median spacing (an
// hour at least), so that a daily reading holds its day and a gap in the readings stays a gap.
class RiverHold {
public:
    explicit RiverHold(const std::vector<RiverReading>& readings) : readings_(readings)
    {
        std::vector<int64_t> gaps;
        for (size_t i = 1; i < readings.size(); ++i) gaps.push_back(readings[i].minute - readings[i - 1].minute);
        if (!gaps.empty()) {
            std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
            holdMinutes_ = std::max(holdMinutes_, gaps[gaps.size() / 2]);
        }
    }
    // F at the minute, NaN where no reading holds; minutes asked in increasing order
    double At(int64_t minute)
    {
        while (next_ < readings_.size() && readings_[next_].minute <= minute) ++next_;
        if (next_ == 0) return NAN;
        const RiverReading& r = readings_[next_ - 1];
        return minute - r.minute < holdMinutes_ ? r.riverF : NAN;
    }

private:
    const std::vector<RiverReading>& readings_;
    int64_t holdMinutes_ = 60;
    size_t next_ = 0;
};

}  // namespace

WeatherStatus WeatherCaseList(const WeatherFile& file, const WeatherCaseOptions& options, std::string& csv,
                              WeatherCaseTally& tally)
{
    tally = WeatherCaseTally{};
    csv = "time,hours,river,dry_bulb,wet_bulb\n";
    if (file.hours.empty()) return WeatherStatus{};
    int year = options.year;
    for (const WeatherHour& h : file.hours) tally.mixedYears = tally.mixedYears || h.year != file.hours[0].year;
    if (year == 0 && tally.mixedYears) year = file.hours[0].year;
    const std::string zone = Zone(file.timeZoneHours);
    const int step = 60 / file.recordsPerHour;  // minutes an interval
    const std::string weight = Shortest(1.0 / file.recordsPerHour);
    std::string rivers[12];
    for (size_t m = 0; m < 12; ++m) rivers[m] = Shortest(options.riverF[m]);
    RiverHold hold(options.readings);
    const WeatherHour* previous = nullptr;
    int64_t previousMinute = 0;
    for (const WeatherHour& h : file.hours) {
        const int y = year != 0 ? year : h.year;
        if (h.day > DaysInMonth(y, h.month)) {
            return Fault(h.line, 3, "day: " + std::to_string(y) + " has no " + std::to_string(h.month) + "-" +
                                          std::to_string(h.day) + " (--year gives another year)");
        }
        double wetBulb = 0;
        WetBulbSource source;
        if (!HourWetBulbF(file, h, wetBulb, source)) {
            return Fault(h.line, 8, "no dew point (field 8) nor relative humidity (field 9): no wet bulb");
        }
        ++(source == WetBulbSource::dewPoint ? tally.fromDewPoint : tally.fromHumidity);
        if (std::isnan(h.pressurePa)) ++tally.standardPressure;
        if (wetBulb < coldestAirF) ++tally.coldAir;
        // the interval's start, in minutes from the day's midnight: hourly files end each hour on
        // its hour whatever their minute field says
        int64_t start = file.recordsPerHour == 1 ? (h.hour - 1) * 60 : (h.hour - 1) * 60 + h.minute - step;
        int64_t days = DaysFromCivil(y, h.month, h.day);
        if (start < 0) start += 24 * 60, --days;
        days += start / (24 * 60);
        start %= 24 * 60;
        // a file of several real years given one year would count the same hours twice
        const int64_t minute = days * 24 * 60 + start;
        if (previous != nullptr && minute <= previousMinute) {
            return Fault(h.line, 1, "year: given " + std::to_string(y) + " as every record is, its time does not follow line " +
                                          std::to_string(previous->line) + "'s (the file spans more than a year)");
        }
        previous = &h;
        previousMinute = minute;
        int cy, cm, cd;
        CivilFromDays(days, cy, cm, cd);
        char time[40];
        std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d", cy, cm, cd, static_cast<int>(start / 60),
                      static_cast<int>(start % 60));
        const std::string stamp = time + zone;
        if (tally.hours == 0) tally.first = stamp;
        tally.last = stamp;
        ++tally.hours;
        std::string river = rivers[h.month - 1];
        if (!options.readings.empty()) {
            const double measured = hold.At(minute);
            river = std::isnan(measured) ? std::string() : Shortest(measured);
            if (river.empty() && tally.noRiver++ == 0) tally.firstNoRiver = stamp;
        }
        csv += stamp + "," + weight + "," + river + "," + Fixed2(CelsiusToF(h.dryBulbC)) + "," + Fixed2(wetBulb) + "\n";
    }
    return WeatherStatus{};
}

}  // namespace brona::detail

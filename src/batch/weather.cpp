/*
 * Reads what the weather command needs from outside: the weather file, and river temperatures
 * given by month or as timed readings. Each reader checks its input step by step and returns at
 * the first fault, with a status whose message names the file or option at fault. Faults in files
 * become fileError and faults in options optionError. River values pass the same number check
 * whichever way they are given.
 */
#include "batch/weather.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "study/case_study.h"
#include "study/case_time.h"
#include "study/csv.h"
#include "text/error_line.h"

namespace brona::detail {

namespace {

// The whole file is held in memory before parsing, so its size is limited first.
constexpr off_t largestWeatherFile = off_t(1) << 30;  // bytes; a year of minutes is about 60 MB

// The text must be a finite number as a float, which refuses 1e39, but the value is then read
// again as a double so that it carries no float rounding.
bool RiverNumber(const std::string& text, double& value)
{
    float f = 0;
    if (!CellNumber(text, f) || !std::isfinite(f)) return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

brona::Status FileRefused(const std::string& message)
{
    return StatusOf(brona::ErrorCode::fileError, message);
}

brona::Status OptionRefused(const std::string& message)
{
    return StatusOf(brona::ErrorCode::optionError, message);
}

}  // namespace

// Both branches collect all bytes before parsing, and a parser fault is reworded to begin with its
// source.
brona::Status ReadWeatherFile(const std::string& path, WeatherFile& file)
{
    if (path == "-") {
        std::ostringstream bytes;
        bytes << std::cin.rdbuf();
        const WeatherStatus status = ParseWeatherFile(bytes.str(), file);
        return status.ok() ? status : FileRefused("standard input: " + WeatherFaultText(status));
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return FileRefused(path + ": " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno)));
    // Tested before opening, since opening a named pipe could wait for a writer and a directory
    // has no bytes to parse.
    if (!S_ISREG(st.st_mode))
        return FileRefused(path + ": not a regular file");
    if (st.st_size > largestWeatherFile)
        return FileRefused(path + ": larger than 1 GB: not an hourly weather file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A failed open leaves the stream failed but not at its end, and is refused here; stat can
    // succeed on a file that may not be read.
    if (!in.good() && !in.eof())
        return FileRefused(path + ": cannot be read");
    const WeatherStatus status = ParseWeatherFile(bytes.str(), file);
    return status.ok() ? status : FileRefused(path + ": " + WeatherFaultText(status));
}

brona::Status RiverByMonth(const std::string& river, const std::string& monthly, std::array<double, 12>& riverF)
{
    // Equal when both are empty or both are given, so one test refuses both cases.
    if (river.empty() == monthly.empty())
        return OptionRefused("weather files hold no river temperature: give --river F, --river-monthly F1,...,F12 or "
                  "--river-file FILE.csv");
    if (!river.empty()) {
        double value = 0;
        if (!RiverNumber(river, value))
            return OptionRefused("--river " + river + ": not a number");
        riverF.fill(value);
        return brona::Status{};
    }
    std::stringstream cells(monthly);
    size_t month = 0;
    for (std::string cell; std::getline(cells, cell, ',');) {
        // The count is tested first, so a thirteenth cell is refused before riverF[12] could be
        // touched. A refusal can leave the earlier months already overwritten.
        if (month == 12 || !RiverNumber(cell, riverF[month]))
            return OptionRefused("--river-monthly " + monthly + ": 12 numbers, January to December, expected");
        ++month;
    }
    // getline yields no empty cell after a final comma, so twelve numbers and a trailing comma
    // would count as 12 without the second test. monthly is not empty here, so back() is valid.
    if (month != 12 || monthly.back() == ',')
        return OptionRefused("--river-monthly " + monthly + ": 12 numbers, January to December, expected");
    return brona::Status{};
}

namespace {

// The column of a header, or -1.
int ColumnOf(const CsvRow& header, const std::string& name)
{
    // The first match wins when a header repeats a name.
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c] == name) return static_cast<int>(c);
    return -1;
}

}  // namespace

// Goes through the rows once, putting each time on the weather file's clock before comparing it
// with the one before. After a refusal, readings still holds the rows accepted so far, so use it
// only when the status is ok.
brona::Status ReadRiverFile(const std::string& path, double zoneHours, std::vector<RiverReading>& readings)
{
    readings.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileRefused("--river-file " + path + ": " +
                           (errno == ENOENT ? std::string("no such file") : std::strerror(errno)));
    CsvReader reader(in);
    CsvRow header, row;
    std::string error;
    const std::string where = "--river-file " + path;
    if (!reader.Next(header, error) || !error.empty())
        return FileRefused(where + ": " + (error.empty() ? std::string("no header row") : "the header: " + error));
    const int timeAt = ColumnOf(header, "time"), riverAt = ColumnOf(header, "river");
    if (timeAt < 0 || riverAt < 0)
        return FileRefused(where + ": the header names no " + std::string(timeAt < 0 ? "time" : "river") +
                  " column (time,river: an ISO 8601 time and F a row)");
    // Whole minutes, as the reading times are: -5 hours gives -300. A reading at 14:00+02:00 then
    // becomes 14:00 - 120 - 300 minutes, 07:00 on the file's clock.
    const long zone = std::lround(zoneHours * 60.0);
    // The header is row 1, so data rows count from 2 in messages.
    for (int n = 2; reader.Next(row, error); ++n) {
        const std::string at = where + ": row " + std::to_string(n);
        // The cell count must match the header's, which also keeps the indexes timeAt and riverAt
        // inside the row.
        if (!error.empty() || row.size() != header.size())
            return FileRefused(at + (error.empty() ? " has " + std::to_string(row.size()) + " cells, the header " +
                                                std::to_string(header.size())
                                          : ": " + error));
        IsoTime time;
        RiverReading r;
        const std::string& when = row[static_cast<size_t>(timeAt)];
        // a daily reading may give its date alone: its midnight
        if (!ReadIsoDateTime(when, time) && !(when.size() == 10 && ReadIsoDateTime(when + "T00:00", time)))
            return FileRefused(at + ", column time: \"" + when.substr(0, 64) +
                      "\" is not an ISO 8601 date and time (2026-07-31T14:00 or 2026-07-31, a zone may follow)");
        if (!RiverNumber(row[static_cast<size_t>(riverAt)], r.riverF))
            return FileRefused(at + ", column river: \"" + row[static_cast<size_t>(riverAt)].substr(0, 64) +
                               "\" is not a number");
        // a zoned time on the weather file's clock: its UTC minute, then the file's offset
        r.minute = time.zoned ? time.clockMinute - time.zoneMinutes + zone : time.clockMinute;
        // Compared after the zone shift, so zoned and unzoned rows may mix. An equal minute is
        // refused too, which keeps the times strictly rising.
        if (!readings.empty() && r.minute <= readings.back().minute)
            return FileRefused(at + ": its time does not follow row " + std::to_string(n - 1) + "'s");
        readings.push_back(r);
    }
    // A file with a header alone gets this far and is refused.
    if (readings.empty())
        return FileRefused(where + ": no readings");
    return brona::Status{};
}

}  // namespace brona::detail

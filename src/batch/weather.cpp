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

namespace brona::detail {

namespace {

constexpr off_t largestWeatherFile = off_t(1) << 30;  // bytes; a year of minutes is about 60 MB

bool RiverNumber(const std::string& text, double& value)
{
    float f = 0;
    if (!CellNumber(text, f) || !std::isfinite(f)) return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

}  // namespace

bool ReadWeatherFile(const std::string& path, WeatherFile& file, std::string& message)
{
    if (path == "-") {
        std::ostringstream bytes;
        bytes << std::cin.rdbuf();
        const WeatherStatus status = ParseWeatherFile(bytes.str(), file);
        if (!status.ok()) message = "standard input: " + status.Text();
        return status.ok();
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        message = path + ": " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        message = path + ": not a regular file";
        return false;
    }
    if (st.st_size > largestWeatherFile) {
        message = path + ": larger than 1 GB: not an hourly weather file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) {
        message = path + ": cannot be read";
        return false;
    }
    const WeatherStatus status = ParseWeatherFile(bytes.str(), file);
    if (!status.ok()) {
        message = path + ": " + status.Text();
        return false;
    }
    return true;
}

bool RiverByMonth(const std::string& river, const std::string& monthly, std::array<double, 12>& riverF,
                  std::string& message)
{
    if (river.empty() == monthly.empty()) {
        message = "weather files hold no river temperature: give --river F, --river-monthly F1,...,F12 or "
                  "--river-file FILE.csv";
        return false;
    }
    if (!river.empty()) {
        double value = 0;
        if (!RiverNumber(river, value)) {
            message = "--river " + river + ": not a number";
            return false;
        }
        riverF.fill(value);
        return true;
    }
    std::stringstream cells(monthly);
    size_t month = 0;
    for (std::string cell; std::getline(cells, cell, ',');) {
        if (month == 12 || !RiverNumber(cell, riverF[month])) {
            message = "--river-monthly " + monthly + ": 12 numbers, January to December, expected";
            return false;
        }
        ++month;
    }
    if (month != 12 || monthly.back() == ',') {
        message = "--river-monthly " + monthly + ": 12 numbers, January to December, expected";
        return false;
    }
    return true;
}

namespace {

// The column of a header, or -1.
int ColumnOf(const CsvRow& header, const std::string& name)
{
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c] == name) return static_cast<int>(c);
    return -1;
}

}  // namespace

bool ReadRiverFile(const std::string& path, double zoneHours, std::vector<RiverReading>& readings,
                   std::string& message)
{
    readings.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "--river-file " + path + ": " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno));
        return false;
    }
    CsvReader reader(in);
    CsvRow header, row;
    std::string error;
    const std::string where = "--river-file " + path;
    if (!reader.Next(header, error) || !error.empty()) {
        message = where + ": " + (error.empty() ? std::string("no header row") : "the header: " + error);
        return false;
    }
    const int timeAt = ColumnOf(header, "time"), riverAt = ColumnOf(header, "river");
    if (timeAt < 0 || riverAt < 0) {
        message = where + ": the header names no " + std::string(timeAt < 0 ? "time" : "river") +
                  " column (time,river: an ISO 8601 time and F a row)";
        return false;
    }
    const long zone = std::lround(zoneHours * 60.0);
    for (int n = 2; reader.Next(row, error); ++n) {
        const std::string at = where + ": row " + std::to_string(n);
        if (!error.empty() || row.size() != header.size()) {
            message = at + (error.empty() ? " has " + std::to_string(row.size()) + " cells, the header " +
                                                std::to_string(header.size())
                                          : ": " + error);
            return false;
        }
        IsoTime time;
        RiverReading r;
        const std::string& when = row[static_cast<size_t>(timeAt)];
        // a daily reading may give its date alone: its midnight
        if (!ReadIsoDateTime(when, time) && !(when.size() == 10 && ReadIsoDateTime(when + "T00:00", time))) {
            message = at + ", column time: \"" + when.substr(0, 64) +
                      "\" is not an ISO 8601 date and time (2026-07-31T14:00 or 2026-07-31, a zone may follow)";
            return false;
        }
        if (!RiverNumber(row[static_cast<size_t>(riverAt)], r.riverF)) {
            message = at + ", column river: \"" + row[static_cast<size_t>(riverAt)].substr(0, 64) + "\" is not a number";
            return false;
        }
        // a zoned time on the weather file's clock: its UTC minute, then the file's offset
        r.minute = time.zoned ? time.clockMinute - time.zoneMinutes + zone : time.clockMinute;
        if (!readings.empty() && r.minute <= readings.back().minute) {
            message = at + ": its time does not follow row " + std::to_string(n - 1) + "'s";
            return false;
        }
        readings.push_back(r);
    }
    if (readings.empty()) {
        message = where + ": no readings";
        return false;
    }
    return true;
}

}  // namespace brona::detail

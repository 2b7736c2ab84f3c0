/*
 * Reads a weather file's bytes whole and hands them to ParseWeatherFile, and turns the river
 * options into twelve monthly temperatures. A path must pass the stat checks before it is opened;
 * standard input goes straight to the parser. The two share no state, and message is set only when
 * they answer false.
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
    // Tested before the open, since opening a named pipe could block.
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
        message = "weather files hold no river temperature: give --river F or --river-monthly F1,...,F12";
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
        // The count is tested first, so a thirteenth cell never indexes riverF[12]. The cells
        // before a bad one are already stored, so riverF counts only after true.
        if (month == 12 || !RiverNumber(cell, riverF[month])) {
            message = "--river-monthly " + monthly + ": 12 numbers, January to December, expected";
            return false;
        }
        ++month;
    }
    // getline gives no empty cell after a final comma, so twelve numbers and a trailing comma also
    // count 12.
    if (month != 12 || monthly.back() == ',') {
        message = "--river-monthly " + monthly + ": 12 numbers, January to December, expected";
        return false;
    }
    return true;
}

// Bytes as an hourly weather file: read, and where read turned into a case list. Every hour read
// gives a row, its wet bulb no higher than its dry bulb; a refusal names a line of the file. A
// crash, a hang or a sanitizer report is a fault too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "study/weather.h"

using namespace brona::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WeatherFile file;
    const WeatherStatus read = ParseWeatherFile(bytes, file);
    if (!read.ok()) {
        if (read.line < 1 || read.message.empty()) std::abort();
        return 0;
    }
    WeatherCaseOptions options;
    options.riverF.fill(60);
    std::string csv;
    WeatherCaseTally tally;
    const WeatherStatus status = WeatherCaseList(file, options, csv, tally);
    if (!status.ok()) {
        if (status.line < 1) std::abort();
        return 0;
    }
    if (tally.hours != static_cast<int>(file.hours.size())) std::abort();
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        const size_t wet = row.rfind(','), dry = row.rfind(',', wet - 1);
        if (std::strtod(row.c_str() + wet + 1, nullptr) > std::strtod(row.c_str() + dry + 1, nullptr) + 0.005) std::abort();
    }
    return 0;
}

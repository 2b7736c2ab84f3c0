// The weather command's file and options: a weather file read by path, the river temperatures
// given for it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "brona/status.h"
#include "study/weather.h"

namespace brona::detail {

// Reads and parses the file ("-": standard input); fileError with a message naming it and, for a
// fault in it, the line and field: "july.epw: line 12, field 7: dry bulb, C: "2x" is not a number".
brona::Status ReadWeatherFile(const std::string& path, WeatherFile& file);

// --river F (one temperature for every month) or --river-monthly F1,...,F12: exactly one of the
// two, each a number. Refused: optionError with a message.
brona::Status RiverByMonth(const std::string& river, const std::string& monthly, std::array<double, 12>& riverF);

// --river-file FILE.csv: river readings, a header naming a time and a river column (others are
// ignored) and a row a reading: an ISO 8601 time or a date alone, its midnight (one without a zone
// is on the weather file's clock, its standard time zoneHours from UTC) and F. The readings on that clock, each after the
// one before. Refused: fileError with a message naming the file and the row.
brona::Status ReadRiverFile(const std::string& path, double zoneHours, std::vector<RiverReading>& readings);

}  // namespace brona::detail

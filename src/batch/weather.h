// The weather command's file and options: a weather file read by path, the river temperatures
// given for it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "study/weather.h"

namespace brona::detail {

// Reads and parses the file ("-": standard input); false with a message naming it and, for a fault
// in it, the line and field: "july.epw: line 12, field 7: dry bulb, C: "2x" is not a number".
bool ReadWeatherFile(const std::string& path, WeatherFile& file, std::string& message);

// --river F (one temperature for every month) or --river-monthly F1,...,F12: exactly one of the
// two, each a number. False with a message.
bool RiverByMonth(const std::string& river, const std::string& monthly, std::array<double, 12>& riverF,
                  std::string& message);

// --river-file FILE.csv: river readings, a header naming a time and a river column (others are
// ignored) and a row a reading: an ISO 8601 time or a date alone, its midnight (one without a zone
// is on the weather file's clock, its standard time zoneHours from UTC) and F. The readings on that clock, each after the
// one before. False with a message naming the file and the row.
bool ReadRiverFile(const std::string& path, double zoneHours, std::vector<RiverReading>& readings,
                   std::string& message);

}  // namespace brona::detail

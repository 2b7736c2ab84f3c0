// The time column of a case list: an ISO 8601 date and time, with or without a zone, as a real
// extract carries it (2026-07-31T14:00, 2026-07-31 14:00:00, 2026-07-31T14:00:00.5+02:00,
// 2026-07-31T12:00Z). The month is the one written, whatever the zone: a case of 00:30 on 1 August
// at +02:00 counts in August, as its own clock shows it.
#pragma once

#include <cstdint>
#include <string>

namespace brona::detail {

// True for a date and time of that form: year 0000 to 9999, month 01 to 12, day within its month
// (29 February only in a leap year), hour 00 to 23, minute and second 00 to 59, any decimals of the
// second, then nothing, Z, or a sign and hh, hhmm or hh:mm (at most 23:59). month receives
// "2026-07". Blanks around the text are not part of it.
bool IsoDateTime(const std::string& text, std::string& month);

// A date and time of that form as a point on its clock: minutes from 1970-01-01 00:00 as written
// (seconds dropped), and the zone's offset when one is written (Z is +00:00).
struct IsoTime {
    int64_t clockMinute = 0;
    bool zoned = false;
    int zoneMinutes = 0;  // east of UTC
};
bool ReadIsoDateTime(const std::string& text, IsoTime& time);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day);

}  // namespace brona::detail

/*
 * Reads an ISO 8601 date and time strictly from left to right and turns it into minutes on its own
 * clock plus an optional zone offset. ReadIsoDateTime moves one cursor through the text, checks
 * each part's range as soon as it is read, and has the date counted in days by DaysFromCivil.
 * IsoDateTime runs the same reader as a test, then cuts the month from the text.
 */
#include "study/case_time.h"

namespace brona::detail {

namespace {

class Scan {
public:
    explicit Scan(const std::string& text) : text_(text) {}

    // n digits as a number, or -1
    int Digits(int n)
    {
        int value = 0;
        for (int i = 0; i < n; ++i, ++at_) {
            // A failed read leaves the cursor on the offending character, so the loop over
            // decimals stops without swallowing the zone.
            if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return -1;
            value = 10 * value + (text_[at_] - '0');
        }
        return value;
    }
    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    bool AtEnd() const { return at_ == text_.size(); }
    size_t at() const { return at_; }

private:
    const std::string& text_;
    size_t at_ = 0;
};

int DaysIn(int year, int month)
{
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

int64_t DaysFromCivil(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before, so a leap day falls at
    // the end of the year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Moves day 0 from 0000-03-01 to 1970-01-01: that date has era 4 and doe 135080, and 584388 +
    // 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

bool IsoDateTime(const std::string& text, std::string& month)
{
    IsoTime time;
    if (!ReadIsoDateTime(text, time)) return false;
    month = text.substr(0, 7);
    return true;
}

bool ReadIsoDateTime(const std::string& text, IsoTime& time)
{
    Scan s(text);
    const int year = s.Digits(4);
    if (year < 0 || !s.Take('-')) return false;
    const int mon = s.Digits(2);
    if (mon < 1 || mon > 12 || !s.Take('-')) return false;
    const int day = s.Digits(2);
    if (day < 1 || day > DaysIn(year, mon) || !(s.Take('T') || s.Take(' '))) return false;
    const int hour = s.Digits(2);
    if (hour < 0 || hour > 23 || !s.Take(':')) return false;
    const int minute = s.Digits(2);
    if (minute < 0 || minute > 59) return false;
    if (s.Take(':')) {
        const int second = s.Digits(2);
        if (second < 0 || second > 59) return false;
        if (s.Take('.') || s.Take(',')) {
            const size_t from = s.at();
            while (s.Digits(1) >= 0) {}
            if (s.at() == from) return false;
        }
    }
    // A bad zone still returns false after time has been filled, so time counts only on true.
    time = IsoTime{};
    time.clockMinute = (DaysFromCivil(year, mon, day) * 24 + hour) * 60 + minute;
    if (s.Take('Z')) {
        time.zoned = true;
    } else if (const bool east = s.Take('+'); east || s.Take('-')) {
        const int zoneHours = s.Digits(2);
        if (zoneHours < 0 || zoneHours > 23) return false;
        int zoneMinutes = 0;
        if (!s.AtEnd()) {
            // The colon is optional: +0530 and +05:30 both give 330, and +05 alone gives 300.
            s.Take(':');
            zoneMinutes = s.Digits(2);
            if (zoneMinutes < 0 || zoneMinutes > 59) return false;
        }
        time.zoned = true;
        time.zoneMinutes = (east ? 1 : -1) * (zoneHours * 60 + zoneMinutes);
    }
    return s.AtEnd();
}

}  // namespace brona::detail

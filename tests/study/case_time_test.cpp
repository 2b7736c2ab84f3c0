// The time column's dates and times: the forms a real extract writes, each field within its range,
// and the month as the text writes it.
#include <gtest/gtest.h>

#include <string>

#include "study/case_time.h"

using namespace brona::detail;

namespace {

TEST(CaseTime, IsoDatesAndTimesAndTheirMonths)
{
    struct Case {
        const char* text;
        const char* month;  // nullptr: refused
    };
    const Case cases[] = {
        {"2026-07-31T14:00", "2026-07"},
        {"2026-07-31 14:00:59", "2026-07"},
        {"2026-07-31T14:00:00.250", "2026-07"},
        {"2026-07-31T23:30Z", "2026-07"},
        {"2026-08-01T00:30+02:00", "2026-08"},  // its own clock's month, whatever the zone
        {"2026-08-01T00:30-0500", "2026-08"},
        {"2026-08-01T00:30+02", "2026-08"},
        {"2024-02-29T00:00", "2024-02"},
        {"2000-02-29T00:00", "2000-02"},
        {"1900-02-29T00:00", nullptr},
        {"2026-02-29T00:00", nullptr},
        {"2026-04-31T00:00", nullptr},
        {"2026-13-01T00:00", nullptr},
        {"2026-00-01T00:00", nullptr},
        {"2026-07-31T24:00", nullptr},
        {"2026-07-31T14:60", nullptr},
        {"2026-07-31T14:00:60", nullptr},
        {"2026-07-31", nullptr},              // a date alone has no hour
        {"2026-07-31T14", nullptr},
        {"26-07-31T14:00", nullptr},
        {"2026-7-31T14:00", nullptr},
        {"2026-07-31T14:00:00.", nullptr},
        {"2026-07-31T14:00+25:00", nullptr},
        {"2026-07-31T14:00 ", nullptr},
        {"31/07/2026 14:00", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string month = "untouched";
        const bool taken = IsoDateTime(c.text, month);
        EXPECT_EQ(taken, c.month != nullptr) << c.text;
        if (taken) {
            EXPECT_EQ(month, c.month) << c.text;
        }
    }
}

// The point on the clock and the zone: minutes from 1970-01-01 00:00 as written (worked by hand
// from the day count: 2026-07-31 is day 20665), the offset east of UTC in minutes.
TEST(CaseTime, IsoTimesAsMinutesOfTheirClockAndTheirZones)
{
    struct Case {
        const char* text;
        int64_t clockMinute;
        bool zoned;
        int zoneMinutes;
    };
    constexpr int64_t july31 = 20665 * 24 * 60;
    const Case cases[] = {
        {"1970-01-01T00:00", 0, false, 0},
        {"1969-12-31T23:59", -1, false, 0},
        {"2026-07-31T14:05:59.9", july31 + 14 * 60 + 5, false, 0},  // seconds dropped
        {"2026-07-31T14:05Z", july31 + 14 * 60 + 5, true, 0},
        {"2026-07-31T14:05+05:30", july31 + 14 * 60 + 5, true, 330},
        {"2026-07-31T14:05-0600", july31 + 14 * 60 + 5, true, -360},
        {"2026-07-31T14:05-06", july31 + 14 * 60 + 5, true, -360},
    };
    for (const Case& c : cases) {
        IsoTime t;
        ASSERT_TRUE(ReadIsoDateTime(c.text, t)) << c.text;
        EXPECT_EQ(t.clockMinute, c.clockMinute) << c.text;
        EXPECT_EQ(t.zoned, c.zoned) << c.text;
        EXPECT_EQ(t.zoneMinutes, c.zoneMinutes) << c.text;
    }
    IsoTime t;
    EXPECT_FALSE(ReadIsoDateTime("2026-07-31", t));
    EXPECT_EQ(DaysFromCivil(2026, 7, 31), 20665);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // a leap day between
}

}  // namespace

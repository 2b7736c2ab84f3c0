// The time column's dates and times: the forms a real extract writes, each field within its range,
// and the month as the text writes it.
#include <gtest/gtest.h>

#include <string>

#include "study/case_time.h"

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

}  // namespace

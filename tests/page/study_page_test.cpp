// What the study page gathers as the cases come: bins that stay bounded however long the list,
// and the map of curtailed hours keyed by the clock time as written.
#include <gtest/gtest.h>

#include <cstdio>

#include "page/study_page.h"

using namespace brona::detail;

namespace {

// A solved case of one unit at this time: its load, and curtailed with lost MW where given.
Outcome Case(const std::string& time, int mw, int lost = 0)
{
    Outcome o;
    o.hasHours = o.hasTime = true;
    o.hoursTaken = true;
    o.hours = 1;
    o.time = time;
    o.month = time.substr(0, 7);
    o.askedMw = {mw + lost};
    o.reachedMw = {mw};
    o.lostMw = {lost};
    o.heatRate = {8000};
    o.curtailed = {static_cast<char>(lost > 0)};
    o.down = {0};
    return o;
}

Plant OneUnit()
{
    Plant p{};
    p.design.unitCount = 1;
    return p;
}

// Forty years of one case a day: the daily bins widen rather than grow, and keep every hour.
TEST(StudyPageBins, DailyLoadsStayBoundedOnALongList)
{
    StudyPage page;
    StartStudyPage(page, OneUnit(), {true, true, true, true, true});
    for (int y = 1980; y < 2020; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 28; ++d) {
                char time[32];
                std::snprintf(time, sizeof time, "%04d-%02d-%02dT12:00", y, m, d);
                AddCaseToPage(page, Case(time, 500));
            }
    EXPECT_LE(page.dailyLoads.size(), maxDayBins);
    EXPECT_GE(page.dayWidth, 8.0);
    double hours = 0, mwh = 0;
    for (const auto& [key, bin] : page.dailyLoads) hours += bin.hours, mwh += bin.loadMwh[0];
    EXPECT_EQ(hours, 40 * 12 * 28);
    EXPECT_EQ(mwh, 500.0 * hours);
    // one step of the duration curve: every case at 500 MW
    ASSERT_EQ(page.durationHours[0].size(), 1u);
    EXPECT_EQ(page.durationHours[0].at(500), hours);
}

// A curtailed hour falls in its own day of the year and hour of the day, whatever the zone, and
// the same hour of two years adds up.
TEST(StudyPageBins, CurtailedHoursFallInTheirDayAndHour)
{
    StudyPage page;
    StartStudyPage(page, OneUnit(), {true, true, true, true, true});
    AddCaseToPage(page, Case("2026-07-01T13:00", 900, 100));       // day 181 of a common year
    AddCaseToPage(page, Case("2027-07-01T13:00-06:00", 950, 50));
    AddCaseToPage(page, Case("2028-02-29T23:00", 900, 20));        // day 59 of a leap year
    AddCaseToPage(page, Case("2026-07-01T14:00", 1000));           // not curtailed
    EXPECT_EQ(page.curtailedHours[181][13], 2.0);
    EXPECT_EQ(page.lostMwh[181][13], 150.0);
    EXPECT_EQ(page.curtailedHours[181][12], 0.0);
    EXPECT_EQ(page.curtailedHours[181][14], 0.0);
    EXPECT_EQ(page.curtailedHours[59][23], 1.0);
    EXPECT_EQ(page.firstTime, "2026-07-01T13:00");
    EXPECT_EQ(page.lastTime, "2028-02-29T23:00");
}

}  // namespace

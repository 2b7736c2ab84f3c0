// The plot writer's time axis: a year marked by month, a week by day, and the times it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "page/plot.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

// The plots are written into the test's own folder.
class Plot : public ::testing::Test {
protected:
    TempDir dir;
};

// A year of days against the time: the axis names the months, the first with its year.
TEST_F(Plot, ATimeAxisIsMarkedByMonth)
{
    PlotLayout layout;
    layout.title = "a year";
    layout.xLabel = "time";
    layout.timeAxis = true;
    PlotPanel panel;
    panel.yLabel = "load (MW)";
    PlotSeries s;
    s.name = "unit 1";
    for (int d = 0; d < 365; ++d) {
        s.x.push_back(IsoDays("2023-01-01T00:00") + d);
        s.y.push_back(500 + d % 30);
    }
    panel.series.push_back(s);
    layout.panels.push_back(panel);
    ASSERT_EQ(WritePlot("year.svg", "svg", layout).message, "");
    const std::string text = Decoded(ReadFileBytes("year.svg"));
    for (const char* month : {"Jan 2023", "Feb", "Jun", "Dec"}) EXPECT_NE(text.find(month), std::string::npos) << month;
    EXPECT_EQ(text.find("Feb 2023"), std::string::npos);  // the year on the first month and on January

    // a week is marked by day
    layout.panels[0].series[0].x.resize(7);
    layout.panels[0].series[0].y.resize(7);
    ASSERT_EQ(WritePlot("week.svg", "svg", layout).message, "");
    EXPECT_NE(Decoded(ReadFileBytes("week.svg")).find("Jan 3"), std::string::npos);

    struct Time {
        const char* text;
        double days;  // since 1970-01-01, NaN for no time
    };
    const Time times[] = {{"1970-01-02", 1},
                          {"2023-07-01T12:00", 19539.5},
                          {"2023-07-01T12:00-06:00", 19539.5},
                          {"2023-07-01 18:30Z", 19539 + 18.5 / 24},
                          {"2023-13-01T00:00", NAN},
                          {"2023-07-01T1200", NAN},
                          {"July 1", NAN},
                          {"", NAN}};
    for (const Time& t : times) {
        if (std::isnan(t.days)) {
            EXPECT_TRUE(std::isnan(IsoDays(t.text))) << t.text;
        } else {
            EXPECT_NEAR(IsoDays(t.text), t.days, 1e-9) << t.text;
        }
    }
}

}  // namespace

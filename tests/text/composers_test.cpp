// Lines composed into a sink, without a screen: the sent text of a composed line, the title lines,
// the error line and the range table's carried heat rates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/error_codes.h"
#include "model/range_cases.h"
#include "record/plant.h"
#include "text/error_line.h"
#include "text/format.h"
#include "text/line_sink.h"
#include "text/range_table.h"
#include "text/text.h"
#include "text/title.h"

using namespace brona::detail;

namespace {

class LineList final : public LineSink {
public:
    void Line(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

TEST(ComposedLine, TheSinkReceivesTheTextUpToItsMarkerAndNoMarkerCharacter)
{
    char line[lineLength];
    LineList sink;
    LineWriter(line).Text("ends here").End().Text(" and not here");
    SendComposedLine(line, sink);
    LineWriter(line).Text("asks").End('_');
    SendComposedLine(line, sink);
    // a line of user text keeps its '_' and '<', and its own markers are left out
    LineWriter(line).Literal().Text("a_b<c").End();
    SendComposedLine(line, sink);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"ends here", "asks", "a_b<c"}));
}

TEST(TitleLines, APlantByNameAndTitleAndNoPlantAtAll)
{
    Plant shown = StartPlant();
    LineList none;
    ComposeTitleLines(shown, none);
    ASSERT_EQ(none.lines.size(), 4u);
    EXPECT_EQ(none.lines[0].substr(0, 12), "BRONA/V2.5: ");
    EXPECT_EQ(none.lines[0].size(), 79u);
    EXPECT_EQ(none.lines[2], "");
    EXPECT_EQ(none.lines[3], "no system specified (select or define one)");

    shown.design.unitCount = 1;
    SetField(shown.fileName, fileNameLength, "EXAMPLE.PCS");
    SetField(shown.design.title, titleLength, "north <1> and_2");
    LineList named;
    ComposeTitleLines(shown, named);
    ASSERT_EQ(named.lines.size(), 4u);
    EXPECT_EQ(named.lines[3].substr(0, 28), "EXAMPLE.PCS: north <1> and_2");
}

TEST(ErrorLine, CodeInThreeColumnsThenItsMessage)
{
    struct Case {
        int code;
        const char* start;
    };
    const Case cases[] = {
        {readError, "error code:  1  read error or incorrect syntax"},
        {unstableTower, "error code: 13  unstable cooling tower operation - several possible causes"},
        {77, "error code: 77  undefined error (nobody is perfect...)"},  // a code without a message
        {1000, "error code:***  undefined error"},
    };
    for (const Case& tested : cases) {
        char line[lineLength];
        LineList sink;
        ComposeErrorLine(tested.code, line);
        SendComposedLine(line, sink);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].substr(0, std::string(tested.start).size()), tested.start) << tested.code;
    }
}

// A case whose solution did not reach a unit shows the heat rate the case before it left, as the
// program's one plant holds it; the first pass's cases come before the table's.
TEST(RangeTable, AUnitAFailedCaseDidNotReachShowsTheHeatRateLeftBeforeIt)
{
    Plant start = StartPlant();
    start.design.unitCount = 1;
    start.results.units[0].heatRate = 9999.0f;  // Btu/kWh, before any case
    std::vector<RangeCase> cases(static_cast<size_t>(rangeTableRows));
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        RangeCase& solved = cases[static_cast<size_t>(t - rangeTableFrom)];
        solved.row.riverTemp = t;
        solved.row.load[0] = 100;
        solved.row.heatRate[0] = static_cast<float>(10000 + t);
        solved.evaluated[0] = t != rangeTableFrom && t != 36;
    }
    LineList sink;
    ComposeRangeTable(start, cases, sink);
    ASSERT_EQ(sink.lines.size(), static_cast<size_t>(2 + rangeTableRows));
    EXPECT_EQ(sink.lines[0], "           <-unit 1->");
    EXPECT_EQ(sink.lines[1], "Tr Tdb Twb load hrate");
    // 32 F: no case before it in the table's pass, but the first pass ended at 95 F
    EXPECT_EQ(sink.lines[2], "32   0   0  100 10095");
    EXPECT_EQ(sink.lines[3], "33   0   0  100 10033");
    // 36 F follows 35 F
    EXPECT_EQ(sink.lines[6], "36   0   0  100 10035");

    // a list of cases cut short ends the table there
    cases.resize(3);
    LineList shorter;
    ComposeRangeTable(start, cases, shorter);
    EXPECT_EQ(shorter.lines.size(), 5u);
}

}  // namespace

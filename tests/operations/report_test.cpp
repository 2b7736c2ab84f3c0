// The results report, with results put straight into the record: whole screens compared line for
// line, and the printed copy compared with the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/solver.h"
#include "operations/operations_ui_plant.h"
#include "text/report.h"
#include "operations/solution_screen.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/line_sink.h"
#include "shell/program_plant.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

using ui_test::PrintedLines;
using ui_test::ScreenLines;
using ui_test::titleLines;

// Two units (unit 2 down) and three towers: a natural draft tower, a mechanical one at half
// capability, and one whose units send it no water.
void SetResults()
{
    MakePlant(2, {{1, 2}, {1, 2}, {1, 2}});
    plant.operation.riverTemp = 70.0f;
    plant.operation.dryBulb = 61.25f;
    plant.operation.wetBulb = 50.04f;
    UnitView one = UnitOf(plant, 0);
    one.result.resultLevel = 0.9f;
    one.result.resultLoad = 900;
    one.operation.cleanliness = 0.857f;
    one.operation.ccwFlow = 500000.5f;    // shows 500001: flows take the value plus 0.5, truncated
    one.operation.makeupFlow = 25000.4f;  // 25000
    one.result.inletTemp = 78.34f;
    one.result.exitTemp = 98.76f;
    one.result.backpressure = 2.156f;
    one.result.heatRate = 8123.5f;                // 8124
    UnitView two = UnitOf(plant, 1);
    two.operation.load = 0;
    two.operation.level = 0.0f;
    two.result.resultLevel = 0.0f;
    two.result.resultLoad = 0;
    two.operation.cleanliness = 0.9f;
    two.operation.ccwFlow = 300000.0f;
    two.operation.makeupFlow = 15000.0f;
    two.result.inletTemp = 70.0f;
    two.result.exitTemp = 70.0f;
    two.result.backpressure = 0.0f;
    two.result.heatRate = 0.0f;
    plant.design.towers[0] = {'N', {1, 2}, 500000.0f, 100.0f, 70.0f, 60.0f, 50.0f};
    plant.operation.towers[0] = {1.0f, 1.0f, 0.0f};
    plant.results.towers[0] = {333333.5f, 98.76f, 78.21f, 78.21f};
    plant.design.towers[1] = {'M', {1, 2}, 500000.0f, 100.0f, 70.0f, 60.0f, 50.0f};
    plant.operation.towers[1] = {0.5f, 0.5f, 0.25f};
    plant.results.towers[1] = {166666.4f, 98.76f, 82.0f, 86.19f};
    plant.design.towers[2] = {'\0', {0}, 500000.0f, 100.0f, 70.0f, 60.0f, 50.0f};
    plant.operation.towers[2] = {1.0f, 1.0f, 0.0f};
    plant.results.towers[2] = {0.0f, 70.0f, 70.0f, 70.0f};
}

// The lines of a text in which each ends with a line feed.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::vector<std::string> Expected(const std::vector<std::string>& body)
{
    std::vector<std::string> lines = titleLines;
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

const std::vector<std::string> reportWithTowers = Expected({
    "",
    "Triver= 70.0   Tdb= 61.3   Twb= 50.0",
    "",
    "                   cond    cond   makeup  inlet   exit  cond   cond",
    "unit level  load  clean     gpm     gpm    temp   temp   BP   HRate",
    "  1  0.900   900  0.857   500001   25000   78.3   98.8  2.16   8124",
    "  2  0.000     0  0.900   300000   15000   70.0   70.0  0.00      0",
    "",
    "              flow          inlet   exit  basin",
    "tower type     gpm     CAP   temp   temp   temp",
    "   1  natr   333334  1.000   98.8   78.2   78.2",
    "   2  mech   166666  0.500   98.8   82.0   86.2",
    "   3  mech        0  1.000   70.0   70.0   70.0",
    "",
});

TEST(ResultsReport, ShowsWeatherUnitsAndTowersInTheirColumns)
{
    StartSession(" ");
    SetResults();
    ShowResultsReport();
    std::vector<std::string> expected = reportWithTowers;
    expected.push_back("");  // the prompt's line was cleared by the key
    EXPECT_EQ(ScreenLines(19), expected);
    EXPECT_EQ(Memory().nextKey, 1u);
    EXPECT_NE(Memory().transcript.find("tap the space bar to continue"), std::string::npos);
    EXPECT_TRUE(Printed().empty());
}

TEST(ResultsReport, PlantWithoutTowersEndsWithOneBlankAfterTheUnits)
{
    StartSession(" ");
    SetResults();
    plant.design.towerCount = 0;
    ShowResultsReport();
    std::vector<std::string> expected(reportWithTowers.begin(), reportWithTowers.begin() + 11);
    expected.push_back("");
    expected.push_back("tap the space bar to continue");
    // the screen as the user saw it while the program waited
    std::string transcript = Memory().transcript;
    std::string shown;
    for (const std::string& line : expected) shown += line + "\n";
    EXPECT_EQ(transcript, shown + "\f\n");
}

TEST(ResultsReport, PrintingCopiesEveryLineButThePrompt)
{
    StartSession(" ");
    SetResults();
    session.printResults = true;
    ShowResultsReport();
    EXPECT_TRUE(session.printResults);
    std::vector<std::string> printed = PrintedLines();
    std::vector<std::string> expected = reportWithTowers;
    expected[0] = "\f" + expected[0];  // the title screen starts a new page
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(Printed().find("tap the space bar"), std::string::npos);
}

TEST(ResultsReport, WithoutThePauseItWaitsForNoKey)
{
    StartSession("");
    SetResults();
    session.pauseAfterReport = false;
    ShowResultsReport();  // no key read: the end of input would have ended the run
    std::vector<std::string> expected = reportWithTowers;
    expected.push_back("");
    EXPECT_EQ(ScreenLines(19), expected);
    EXPECT_EQ(screen.row, 18);  // the cursor waits at the start of the line after the closing blank
    EXPECT_FALSE(Memory().finished);
}

// The composed lines are the lines the program shows and prints, byte for byte and with their
// trailing blanks, for the report of hand-set results and for a solved plant whose first unit is
// curtailed at its backpressure limit; the title holds marker characters, low codes and a NUL (a
// blank). Composing alone touches neither the screen, the printer nor the program's line buffer.
TEST(ResultsReport, ComposedLinesAreTheLinesShownAndPrinted)
{
    const char title[] = "_<a\x01\x02" "b\0c$";
    for (bool solve : {false, true}) {
        SCOPED_TRACE(solve ? "curtailed" : "hand-set");
        StartSession();
        if (solve) {
            MakePlant(2, {{1, 2}});
            plant.design.units[0].maxBackpressure = 2.1f;  // in.Hg, below what the design load needs
            ASSERT_EQ(SolvePlant(plant, nullptr), 0);
            ASSERT_LT(plant.results.units[0].resultLoad, plant.operation.units[0].load);
        } else {
            SetResults();
        }
        std::memset(plant.design.title, ' ', titleLength);
        std::memcpy(plant.design.title, title, sizeof title - 1);
        session.pauseAfterReport = false;
        const std::string lineBuffer(session.lineBuffer, lineLength);

        TextLines composed;
        ComposeResultsReport(plant, composed);
        EXPECT_TRUE(Printed().empty());
        EXPECT_EQ(ScreenText(), std::string(screenRows - 1, '\n'));
        EXPECT_EQ(std::string(session.lineBuffer, lineLength), lineBuffer);
        std::vector<std::string> lines = LinesOf(composed.Text());
        ASSERT_EQ(lines.size(), solve ? 16u : 18u);
        EXPECT_EQ(lines[3], "TEST.PCS: _<a\x01\x02" "b c$" + std::string(titleLength - (sizeof title - 1), ' '));

        session.printResults = true;
        ShowResultsReport();
        std::string printed = "\f";
        for (const std::string& line : lines) printed += line + "\r\n";
        EXPECT_EQ(Printed(), printed);
        for (size_t r = 0; r < lines.size(); ++r) {
            while (!lines[r].empty() && lines[r].back() == ' ') lines[r].pop_back();
            EXPECT_EQ(ScreenLine(static_cast<int>(r) + 1), lines[r]) << "screen line " << r + 1;
        }
    }
}

}  // namespace

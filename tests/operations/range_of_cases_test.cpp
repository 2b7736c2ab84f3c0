// The range of cases on a two-unit plant with one tower: the printed table, the weather of each
// case, stopping with a key, and the flags put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/error_codes.h"
#include "operations/operations_ui_plant.h"
#include "operations/range_of_cases.h"
#include "text/range_table.h"
#include "record/plant.h"
#include "text/line_sink.h"
#include "shell/program_plant.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// The printed lines from the table's first header line on, or nothing when there is no table.
std::vector<std::string> TableLines()
{
    const std::string& text = Printed();
    size_t at = text.find("           <-unit 1->");
    if (at == std::string::npos) return {};
    std::vector<std::string> lines = CrLfSplit(text.substr(text.rfind("\r\n", at) + 2));
    lines.pop_back();  // what follows the last line end
    return lines;
}

class RangeOfCases : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSession();
        MakePlant(2, {{1, 2}});
    }
};

TEST_F(RangeOfCases, PrintsTheHeaderAndSixtyEightRowsOfTheSweep)
{
    RunRangeOfCases();
    std::vector<std::string> table = TableLines();
    ASSERT_EQ(table.size(), 2u + 68u);
    EXPECT_EQ(table[0], "           <-unit 1-> <-unit 2->");
    EXPECT_EQ(table[1], "Tr Tdb Twb load hrate load hrate");
    for (size_t i = 2; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].size(), 32u);
        EXPECT_EQ(std::stoi(table[i].substr(0, 2)), static_cast<int>(i) + 30);
    }
    // Twb = (T - 32) x 100 / 58 - 10, Tdb at 60 % relative humidity, each rounded to whole F
    EXPECT_EQ(table[2].substr(0, 10), "32  -9 -10");
    EXPECT_EQ(table[2 + 90 - 32].substr(0, 10), "90 103  90");
    // both units carry their load through the sweep
    EXPECT_EQ(table[2].substr(10, 5), " 1000");
    EXPECT_EQ(table[2].substr(21, 5), " 1000");
    // the table is printed only: the screen shows the last case's report
    EXPECT_EQ(FindOnScreen("Tr Tdb Twb"), 0);
    EXPECT_EQ(FindOnScreen("Triver= 99.0"), 6);
    EXPECT_EQ(plant.errorCode, 0);
}

TEST_F(RangeOfCases, FirstPassReportsArePrintedAndTheTableFollowsATitleScreen)
{
    RunRangeOfCases();
    const std::string& printed = Printed();
    // 13 reports, each starting with its title screen's form feed, then the table's title screen
    EXPECT_EQ(Count(printed, "\f"), 14);
    EXPECT_EQ(Count(printed, "Triver="), 13);
    EXPECT_NE(printed.find("Triver= 35.0"), std::string::npos);
    EXPECT_NE(printed.find("Triver= 95.0"), std::string::npos);
    EXPECT_EQ(printed.find("Triver= 32.0"), std::string::npos);
    EXPECT_EQ(Count(printed, "tap the space bar"), 0);
    size_t lastTitle = printed.rfind("\f");
    EXPECT_EQ(printed.find(std::string("\f") + titleLine, lastTitle), lastTitle);
    EXPECT_EQ(printed.find("Triver=", lastTitle), std::string::npos);
    // the title screen's four lines, then the line end in front of the header
    EXPECT_NE(printed.find("TEST.PCS: test plant", lastTitle), std::string::npos);
    EXPECT_NE(printed.find("\r\n\r\n           <-unit 1->", lastTitle), std::string::npos);
}

TEST_F(RangeOfCases, WeatherAfterTheRunIsTheLastCase)
{
    RunRangeOfCases();
    EXPECT_EQ(plant.operation.riverTemp, 99.0f);
    EXPECT_NEAR(plant.operation.wetBulb, 105.5f, 0.05f);
    EXPECT_NEAR(plant.operation.dryBulb, 121.0f, 0.1f);
    // loads and flows are untouched
    EXPECT_EQ(plant.operation.units[0].load, 1000);
    EXPECT_EQ(plant.operation.units[1].ccwFlow, 500000.0f);
}

TEST_F(RangeOfCases, FlagsAreRestoredAndTheOutputIsTheSameWithPrintingOn)
{
    RunRangeOfCases();
    std::string printedWithPrintingOff = Printed();
    EXPECT_FALSE(session.printResults);
    EXPECT_TRUE(session.pauseAfterReport);

    StartSession();
    MakePlant(2, {{1, 2}});
    session.printResults = true;
    RunRangeOfCases();
    EXPECT_TRUE(session.printResults);
    EXPECT_TRUE(session.pauseAfterReport);
    // the second-pass reports are not printed even so
    EXPECT_EQ(Printed(), printedWithPrintingOff);
}

TEST_F(RangeOfCases, AKeyInTheFirstPassStopsWithoutATable)
{
    Memory().keyWaitingFromCall = 3;  // two cases, then the key
    session.printResults = true;
    RunRangeOfCases();
    EXPECT_EQ(Count(Printed(), "Triver="), 2);
    EXPECT_TRUE(TableLines().empty());
    EXPECT_EQ(Printed().find("Tr Tdb Twb"), std::string::npos);
    EXPECT_EQ(plant.operation.riverTemp, 40.0f);
    EXPECT_TRUE(session.printResults);
    EXPECT_TRUE(session.pauseAfterReport);

    StartSession();
    MakePlant(2, {{1, 2}});
    Memory().keyWaitingFromCall = 1;  // before the first case: nothing at all
    RunRangeOfCases();
    EXPECT_TRUE(Printed().empty());
    EXPECT_FALSE(session.printResults);
    EXPECT_TRUE(session.pauseAfterReport);
}

TEST_F(RangeOfCases, AKeyInTheSecondPassLeavesATableOfCompleteRows)
{
    Memory().keyWaitingFromCall = 13 + 10 + 1;  // the first pass, then ten rows
    RunRangeOfCases();
    std::vector<std::string> table = TableLines();
    ASSERT_EQ(table.size(), 2u + 10u);
    EXPECT_EQ(table.back().substr(0, 2), "41");
    EXPECT_EQ(plant.operation.riverTemp, 41.0f);
    EXPECT_FALSE(session.printResults);
}

TEST_F(RangeOfCases, FailingCasesStillGiveTheirRowsAndTheLastErrorStays)
{
    // a unit that runs with almost no cooling water fails in the unit model in every case
    plant.operation.units[1].ccwFlow = 0.5f;
    plant.operation.units[1].makeupFlow = 0.5f;
    RunRangeOfCases();
    EXPECT_EQ(TableLines().size(), 2u + 68u);
    EXPECT_EQ(Count(Printed(), "Triver="), 0);  // no report after a failed solution
    EXPECT_EQ(plant.errorCode, condenserRise);
}

// Cases each solved on their own from the design operation compose the table the run prints on the
// one plant. Once-through units, the first with 185000 gpm of cooling water, too little below a
// river of about 74 F: there its solution fails before it reaches the second unit, whose heat rate
// in the row is then the one the case before left (at 32 F that of 95 F, the first pass's last).
TEST_F(RangeOfCases, TableOfCasesSolvedApartIsTheTableTheRunPrints)
{
    for (float flow : {500000.0f, 185000.0f}) {
        SCOPED_TRACE(flow);
        StartSession();
        MakePlant(2, {});
        plant.operation.units[0].ccwFlow = flow;  // gpm
        const Plant design = plant;
        std::vector<RangeCase> cases;
        int failed = 0, unreached = 0;
        for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
            Plant solving = design;
            cases.push_back(SolveOneRangeCase(solving, t));
            failed += cases.back().errorCode != 0;
            unreached += !cases.back().evaluated[1];
        }
        EXPECT_EQ(failed, unreached);
        if (flow < 200000.0f) {
            EXPECT_GT(failed, 0);
            EXPECT_LT(failed, rangeTableRows);
        }
        TextLines composed;
        ComposeRangeTable(design, cases, composed);

        RunRangeOfCases();
        std::string printed;
        for (const std::string& line : TableLines()) printed += line + "\n";
        EXPECT_EQ(composed.Text(), printed);
    }
}

}  // namespace

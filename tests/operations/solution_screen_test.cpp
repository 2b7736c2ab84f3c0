// A solution on the screen: the waiting line and the progress lines, left in view by a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/solver.h"
#include "operations/solution_screen.h"
#include "shell/console.h"
#include "record/plant.h"
#include "shell/program_plant.h"

#include "support/plants.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

void StartOnPlant(int units, const std::vector<std::vector<int16_t>>& links)
{
    StartSession();
    MakePlant(units, links);
}

}  // namespace

// Whole progress lines of a solution that fails in its first tower, so that no report clears them.
// The bypass flow 250000.546875 gpm is shown truncated after adding 0.4 (the tower flow after 0.5).
TEST(SolutionScreen, ProgressLines)
{
    StartOnPlant(1, {{1}});
    plant.operation.units[0].ccwFlow = 500001.1f;
    plant.operation.towers[0].bypass = 0.5f;
    plant.design.towers[0].designWetBulb = 75.0f;
    SolveAndShowReport();
    ASSERT_EQ(plant.errorCode, 13);
    const int row = FindOnScreen("solving for plant response, please wait...");
    ASSERT_NE(row, 0);
    EXPECT_EQ(ScreenLine(row), "solving for plant response, please wait...");
    EXPECT_EQ(ScreenLine(row + 1), "UNIT=1  PL=1.000  LOAD=1000  HR= 8000  TI= 70.0  TE= 88.3  TS=101.1  BP=2.00");
    EXPECT_EQ(ScreenLine(row + 2), "TOWER=1  CAP=1.000  QT= 500001  QB= 250000  TH= 88.3  TC= 88.3  TB= 88.3");
    EXPECT_EQ(ScreenLine(row + 3), "");
}

TEST(SolutionScreen, ProgressFieldsTooWideShowAsterisks)
{
    StartOnPlant(1, {{1}});
    plant.design.towers[0].designWetBulb = 75.0f;  // stop after the tower line
    plant.operation.towers[0].capability = 12.5f;     // "12.500" needs six columns
    SolveAndShowReport();
    ASSERT_EQ(plant.errorCode, 13);
    const int row = FindOnScreen("TOWER=1");
    ASSERT_NE(row, 0);
    EXPECT_EQ(ScreenLine(row), "TOWER=1  CAP=*****  QT= 500000  QB=      0  TH= 88.3  TC= 88.3  TB= 88.3");
}

namespace {

// Every progress line drawn as it comes, as the program did before it kept them: what a failure's
// screen must look like.
class EveryLine : public SolutionObserver {
public:
    void Started() override
    {
        NewLine();
        PutText("solving for plant response, please wait...<");
    }
    void UnitEvaluated(int number, const UnitResult& unit, float steamTemp) override
    {
        ShowUnitProgressLine(number, unit, steamTemp);
    }
    void TowerEvaluated(int number, const TowerResult& tower, float bypassFlow) override
    {
        ShowTowerProgressLine(number, plant.operation.towers[number - 1], tower, bypassFlow);
    }
};

// A screen full of text that a line drawn over it would not wholly cover, the cursor on row.
void FillScreen(int row)
{
    for (int r = 0; r < screenRows; ++r)
        for (int c = 0; c < screenColumns; ++c) screen.cells[r][c] = static_cast<uint8_t>('A' + (r + c) % 26);
    screen.row = row;
    screen.column = 0;
}

// lines unit and tower evaluations, each with values of its own.
void Evaluate(SolutionObserver& observer, int lines)
{
    observer.Started();
    for (int i = 0; i < lines; ++i) {
        UnitResult unit{};
        unit.resultLevel = 0.5f + 0.001f * float(i);
        unit.resultLoad = static_cast<int16_t>(i);
        unit.inletTemp = 60.0f + 0.1f * float(i);
        TowerResult tower{};
        tower.flow = 1000.0f * float(i);
        tower.exitTemp = 70.0f + 0.1f * float(i);
        if (i % 3 == 0)
            observer.TowerEvaluated(1 + i % 6, tower, 10.0f * float(i));
        else
            observer.UnitEvaluated(1 + i % 6, unit, 90.0f + 0.1f * float(i));
    }
}

std::string ScreenWithCursor()
{
    return ScreenText() + "cursor " + std::to_string(screen.row) + " " + std::to_string(screen.column);
}

}  // namespace

// Few lines, as many as are kept, one more and many more, the waiting line written from the top,
// middle and bottom row of a full screen: the kept lines shown leave the screen and the cursor as
// drawing every line does.
TEST(SolutionScreen, KeptLinesShowAsDrawingEveryLine)
{
    StartOnPlant(6, {{1}, {2}, {3}, {4}, {5}, {6}});
    for (int lines : {0, 3, 23, 24, 25, 49, 50, 51, 64, 65, 200}) {
        for (int row : {0, 12, 24}) {
            SCOPED_TRACE(std::to_string(lines) + " lines from row " + std::to_string(row));
            FillScreen(row);
            EveryLine every;
            Evaluate(every, lines);
            const std::string expected = ScreenWithCursor();
            FillScreen(row);
            KeptProgressLines kept;
            Evaluate(kept, lines);
            kept.Show();
            EXPECT_EQ(ScreenWithCursor(), expected);
        }
    }
}

// A solution that fails shows its lines; one that succeeds clears the screen for its report.
TEST(SolutionScreen, AFailedSolutionShowsItsLinesAsDrawingEveryLine)
{
    StartOnPlant(6, {{1}, {2}, {3}, {4}, {5}, {6}});
    for (int t = 0; t < 6; ++t) plant.operation.towers[t].capability = 0.2f;
    plant.operation.wetBulb = 85.0f;
    plant.operation.dryBulb = 90.0f;
    const Plant before = plant;
    FillScreen(12);
    EveryLine every;
    ASSERT_EQ(SolvePlant(plant, &every), 13);
    const std::string expected = ScreenWithCursor();
    plant = before;
    FillScreen(12);
    SolveAndShowReport();
    ASSERT_EQ(plant.errorCode, 13);
    EXPECT_EQ(ScreenWithCursor(), expected);
}

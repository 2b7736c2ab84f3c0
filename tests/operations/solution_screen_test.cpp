// A solution on the screen: the waiting line and the progress lines, left in view by a failure.
#include <gtest/gtest.h>

#include <vector>

#include "operations/solution_screen.h"
#include "record/plant.h"
#include "shell/program_plant.h"

#include "support/plants.h"
#include "support/session.h"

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

// The results report: one screen of the weather, one line per unit and one per tower, shown and
// (when printing is on) printed line for line. It only formats what the solver left in the record.
#include "operations/report.h"

#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/format.h"
#include "shell/program_plant.h"
#include "shell/title.h"


namespace {

// Each heading pair is as wide as the data lines under it (67 and 47 characters), so every word
// stands right-aligned over its column.
constexpr char unitHeadingUpper[] = "                   cond    cond   makeup  inlet   exit  cond   cond<";
constexpr char unitHeadingLower[] = "unit level  load  clean     gpm     gpm    temp   temp   BP   HRate<";
constexpr char towerHeadingUpper[] = "              flow          inlet   exit  basin<";
constexpr char towerHeadingLower[] = "tower type     gpm     CAP   temp   temp   temp<";

void ShowUnitLine(int number, const Unit& unit)
{
    LineWriter()
        .Int(number, 3)
        .Real(unit.resultLevel, 7, 3)
        .Int(unit.resultLoad, 6)
        .Real(unit.cleanliness, 7, 3)
        .Int(RoundUp(unit.ccwFlow), 9)      // gpm
        .Int(RoundUp(unit.makeupFlow), 8)   // gpm
        .Real(unit.inletTemp, 7, 1)         // F
        .Real(unit.exitTemp, 7, 1)          // F
        .Real(unit.backpressure, 6, 2)      // in.Hg
        .Int(RoundUp(unit.heatRate), 7)     // Btu/kWh
        .End();
    DisplayAndPrintLine(plant.lineBuffer);
}

void ShowTowerLine(int number, const Tower& tower)
{
    LineWriter()
        .Int(number, 4)
        .Blanks(2)
        .Text(tower.draft == 'N' ? "natr" : "mech")
        .Int(RoundUp(tower.flow), 9)        // gpm
        .Real(tower.capability, 7, 3)
        .Real(tower.inletTemp, 7, 1)        // F, hot water
        .Real(tower.exitTemp, 7, 1)         // F, cold water
        .Real(tower.basinTemp, 7, 1)        // F
        .End();
    DisplayAndPrintLine(plant.lineBuffer);
}

}  // namespace

void ShowResultsReport()
{
    ShowTitleScreen(plant.printResults);
    DisplayAndPrint("<");
    LineWriter()
        .Text("Triver=").Real(plant.riverTemp, 5, 1)
        .Text("   Tdb=").Real(plant.dryBulb, 5, 1)
        .Text("   Twb=").Real(plant.wetBulb, 5, 1)
        .End();
    DisplayAndPrintLine(plant.lineBuffer);
    DisplayAndPrint("<");

    DisplayAndPrint(unitHeadingUpper);
    DisplayAndPrint(unitHeadingLower);
    for (int i = 0; i < plant.unitCount; ++i) ShowUnitLine(i + 1, plant.unitTable[i]);

    if (plant.towerCount != 0) {
        DisplayAndPrint("<");
        DisplayAndPrint(towerHeadingUpper);
        DisplayAndPrint(towerHeadingLower);
        for (int t = 0; t < plant.towerCount; ++t) ShowTowerLine(t + 1, plant.towerTable[t]);
    }

    DisplayAndPrint("<");
    // the prompt is for the screen only: WaitToContinue never prints
    if (plant.pauseAfterReport) WaitToContinue();
}

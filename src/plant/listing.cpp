// The plant listing: a row per unit and a row per tower, with a cross-reference of which units
// feed which towers.
#include "plant/listing.h"

#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "text/format.h"
#include "shell/program_plant.h"
#include "shell/title.h"

#include "text/text.h"

namespace brona::detail {

namespace {

// Takes a zero-based index, while the printed number and the tower connections count from 1, hence
// i + 1. The row is composed in the shared session.lineBuffer, so it must go out before another
// row is built.
void ShowUnitRow(int i)
{
    const UnitDesign& u = plant.design.units[i];
    char marks[maxTowers];
    FillBytes(marks, maxTowers, ' ');
    for (int t = 0; t < plant.design.towerCount; ++t)
        if (TowerServes(plant.design, plant.design.towers[t], i + 1)) marks[t] = '*';
    // The widths before the marks add up to 62, so the first mark falls in column 63, under the 1
    // of the heading's 123456. Changing a width means changing the headings in ListPlant too.
    LineWriter(session.lineBuffer)
        .Int(i + 1, 3)
        .Int(u.designLoad, 7)
        .Int(u.maxLoad, 6)
        .Real(u.designBackpressure, 6, 2)
        .Real(u.maxBackpressure, 6, 2)
        .Real(u.designHeatRate, 8, 0)
        .Real(u.designCleanliness, 7, 3)
        .Real(u.designFlow, 10, 0)
        .Real(u.designInletTemp, 7, 1)
        .Blanks(2)
        .Field(marks, maxTowers)
        .End();
    DisplayAndPrintLine(session.lineBuffer);
}

void ShowTowerRow(int t)
{
    const TowerDesign& tower = plant.design.towers[t];
    char marks[maxUnits];
    FillBytes(marks, maxUnits, ' ');
    // A slot holds a unit number, not a flag: 3 in slot 0 sets marks[2]. Empty slots (0) and
    // numbers above unitCount are skipped, which also keeps the index inside marks.
    for (int slot = 0; slot < maxUnits; ++slot) {
        int u = tower.units[slot];
        if (u >= 1 && u <= plant.design.unitCount) marks[u - 1] = '*';
    }
    // Here the marks start in column 50, after 49 characters. Any draft other than 'N' shows as
    // mech.
    LineWriter(session.lineBuffer)
        .Int(t + 1, 4)
        .Blanks(2)
        .Text(tower.draft == 'N' ? "natr" : "mech")
        .Real(tower.designFlow, 9, 0)
        .Real(tower.designHotTemp, 7, 1)
        .Real(tower.designColdTemp, 7, 1)
        .Real(tower.designDryBulb, 7, 1)
        .Real(tower.designWetBulb, 7, 1)
        .Blanks(2)
        .Field(marks, maxUnits)
        .End();
    DisplayAndPrintLine(session.lineBuffer);
}

}  // namespace

void ListPlant()
{
    ShowTitleScreen(session.printResults);
    DisplayAndPrint("<");
    DisplayAndPrint("             max        max    cond    cond    cond      ccw  towers<");
    DisplayAndPrint("unit  load  load   BP    BP   HRate   clean     gpm     temp  123456<");
    for (int i = 0; i < plant.design.unitCount; ++i) ShowUnitRow(i);
    // Without towers the second table is left out, headings included.
    if (plant.design.towerCount != 0) {
        DisplayAndPrint("<");
        DisplayAndPrint("             flow    inlet   exit                 units<");
        DisplayAndPrint("tower type    gpm     temp   temp    Tdb    Twb  123456<");
        for (int t = 0; t < plant.design.towerCount; ++t) ShowTowerRow(t);
    }
    DisplayAndPrint("<");
    WaitToContinue();
}

}  // namespace brona::detail

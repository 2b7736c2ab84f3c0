// The operations menu (change the operating state, list it, solve) and the listing of the
// current operating state.
#include "operations/operations_menu.h"

#include "operations/change_dialogs.h"
#include "operations/solution_screen.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/format.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/title.h"
#include "shell/error_messages.h"

namespace brona::detail {

namespace {

// Rebuilt on each pass of the menu loop, so the wording follows the current tower count and print
// flag.
void ShowOperationsMenu()
{
    // The tower count picks wording that matches the dialogs: without towers ChangeFlows ends
    // after the condenser flow and ChangeWeather after the river temperature.
    bool towers = plant.design.towerCount != 0;
    ShowTitleScreen(false);
    PutText("<");
    PutText("change/list operations and solve for response<");
    PutText("<");
    PutText(" 1. change load and condenser cleanliness<");
    PutText(towers ? " 2. change CCW and makeup flows<" : " 2. change CCW flow<");
    // Leaving item 3 out does not renumber the items after it, because OperationsMenu tests fixed
    // keys.
    if (towers) PutText(" 3. change tower capability, split, and bypass<");
    PutText(towers ? " 4. change Triver, Tdb, and Twb<" : " 4. change Triver<");
    PutText(" 5. list current operations<");
    PutText(" 6. solve for plant response<");
    PutText(session.printResults ? " P. do NOT list results to printer<" : " P. list results to printer<");
    PutText("<");
    PutText("enter selection (or ENTER for main menu)_");
}

}  // namespace

// Each pass draws the menu, reads one key and runs that choice to its end. A break leads to the
// error check below the switch, while a continue skips it and redraws at once. ENTER is the normal
// way out; an InputEnded thrown in a dialog is not caught here and ends the loop too.
void OperationsMenu()
{
    for (;;) {
        // Without this reset, an error left by one choice would be reported again after a later
        // choice that sets none.
        plant.errorCode = 0;
        ShowOperationsMenu();
        int key = GetKeyEcho();
        PutText("<");
        switch (key) {
        case '1':
            ChangeLoadAndCleanliness();
            break;
        case '2':
            ChangeFlows();
            break;
        case '3':
            // The key can still be pressed when the item is hidden, and the dialog would then ask
            // for zero values.
            if (plant.design.towerCount == 0) {
                ErrorTone();  // not offered without towers
                continue;
            }
            ChangeTowerSettings();
            break;
        case '4':
            ChangeWeather();
            break;
        case '5':
            ListOperations();
            break;
        case '6':
            SolveAndShowReport();
            break;
        case 'P':
            // the form feed ends the page of what was printed while the flag was on
            if (session.printResults) PrintFormFeed();
            // Flipped only after the form feed, whose test needs the old value.
            session.printResults = !session.printResults;
            continue;
        case keyEnter:
            return;
        default:
            ErrorTone();
            continue;
        }
        if (plant.errorCode != 0) {
            PutText("<");
            ShowErrorMessage();
            WaitToContinue();
        }
    }
}

// Each row is composed in session.lineBuffer and must be put out before the next row overwrites
// it.
void ListOperations()
{
    ShowTitleScreen(session.printResults);
    DisplayAndPrint("<");
    DisplayAndPrint("     load/   cond    cond   makeup<");
    DisplayAndPrint("unit level  clean     gpm     gpm<");
    for (int i = 0; i < plant.design.unitCount; ++i) {
        const UnitOperation& unit = plant.operation.units[i];
        LineWriter line(session.lineBuffer);
        // The field widths are matched by hand to the header texts: 3 + 2 + 5 ends the load or
        // level in column 10, under "level", and 7 more ends the cleanliness in column 17, under
        // "clean". Change widths and headers together.
        line.Int(i + 1, 3).Blanks(2);
        // a unit run at a power level shows the level; one run at a load (or down) its MW
        if (unit.level == 0.0f)
            line.Int(unit.load, 5);
        else
            line.Real(unit.level, 5, 3);
        line.Real(unit.cleanliness, 7, 3)
            .Int(RoundUp(unit.ccwFlow), 9)     // gpm
            .Int(RoundUp(unit.makeupFlow), 8)  // gpm
            .End();
        DisplayAndPrintLine(session.lineBuffer);
    }
    if (plant.design.towerCount != 0) {
        DisplayAndPrint("<");
        DisplayAndPrint("tower  cap   split  bpass<");
        for (int t = 0; t < plant.design.towerCount; ++t) {
            const TowerOperation& tower = plant.operation.towers[t];
            LineWriter(session.lineBuffer)
                .Int(t + 1, 4)
                .Real(tower.capability, 7, 3)
                .Real(tower.split, 7, 3)
                .Real(tower.bypass, 7, 3)
                .End();
            DisplayAndPrintLine(session.lineBuffer);
        }
    }
    DisplayAndPrint("<");
    DisplayAndPrint("Triver    Tdb    Twb<");
    LineWriter weather(session.lineBuffer);
    weather.Real(plant.operation.riverTemp, 6, 1);  // F
    // Both branches fill 14 columns, two fields of 7, so Tdb and Twb end in columns 13 and 20
    // under their headings.
    if (plant.design.towerCount != 0)
        weather.Real(plant.operation.dryBulb, 7, 1).Real(plant.operation.wetBulb, 7, 1);
    else
        weather.Text("   -NA-   -NA-");  // no towers: the air plays no part
    weather.End();
    DisplayAndPrintLine(session.lineBuffer);
    DisplayAndPrint("<");
    // Holds the listing on the screen, since the menu is redrawn as soon as this returns.
    WaitToContinue();
}

}  // namespace brona::detail

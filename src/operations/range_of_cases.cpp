// The range of cases: the plant solved over a sweep of river temperatures, with the air derived
// from the river temperature, and a table of unit loads and heat rates sent to the printer.
#include "operations/range_of_cases.h"

#include <string_view>

#include "operations/solution_screen.h"
#include "record/plant.h"
#include "properties/psychrometrics.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/title.h"


namespace {

// F: the first pass shows a printed report every 5 F, the second gives one table row per degree.
constexpr int firstPassFrom = 35;
constexpr int firstPassTo = 95;
constexpr int firstPassStep = 5;
constexpr int tablePassFrom = rangeTableFrom;
constexpr int tablePassTo = rangeTableTo;

constexpr float caseRelHumidity = 60.0f;  // percent, the air of every case

// Each case starts clean, so that a failure left by the case before does not count against it.
void SolveCase(int t)
{
    SetCaseWeather(t);
    plant.errorCode = 0;
    SolveAndShowReport();
}

// The two header lines of the table, printed only. The unit labels hold a '<', so the first line
// takes other markers ('_' stop, '$' new line).
void PrintTableHeader()
{
    PrintText("<");
    LineWriter labels;
    labels.Text("__$").Blanks(10);
    for (int i = 1; i <= plant.unitCount; ++i) labels.Text(" <-unit ").Int(i, 1).Text("->");
    labels.End('$');
    PrintText(std::string_view(plant.lineBuffer, lineLength));

    LineWriter columns;
    columns.Text("Tr Tdb Twb");
    for (int i = 1; i <= plant.unitCount; ++i) columns.Text(" load hrate");
    columns.End();
    PrintText(std::string_view(plant.lineBuffer, lineLength));
}

// One row: the case's temperatures (F), then per unit the load the solver used (MW) and its heat
// rate (Btu/kWh), 11 characters a unit as in the header.
void PrintTableRow(int t)
{
    LineWriter row;
    row.Int(t, 2).Int(RoundHalfAway(plant.dryBulb), 4).Int(RoundHalfAway(plant.wetBulb), 4);
    for (int i = 0; i < plant.unitCount; ++i)
        row.Int(plant.unitTable[i].resultLoad, 5).Int(RoundUp(plant.unitTable[i].heatRate), 6);
    row.End();
    PrintText(std::string_view(plant.lineBuffer, lineLength));
}

// The two passes; a key waiting before a case stops the run.
void RunCases()
{
    for (int t = firstPassFrom; t <= firstPassTo; t += firstPassStep) {
        if (KeyPressed()) return;
        SolveCase(t);
    }

    ShowTitleScreen(true);
    // from here the screen shows each report, and only the table goes to the printer
    plant.printResults = false;
    PrintTableHeader();
    for (int t = tablePassFrom; t <= tablePassTo; ++t) {
        if (KeyPressed()) return;
        SolveCase(t);
        PrintTableRow(t);
    }
}

}  // namespace

// Triver = T; the wet bulb rises linearly from -10 F at 32 F to 90 F at 90 F; the dry bulb is the one
// at which that wet bulb means 60 % relative humidity.
void SetCaseWeather(int t)
{
    plant.riverTemp = static_cast<float>(t);
    plant.wetBulb = static_cast<float>((t - 32) * 100) / 58.0f - 10.0f;
    plant.dryBulb = PsyDryBulb(plant.wetBulb, caseRelHumidity);
}

void RunRangeOfCases()
{
    // the run prints whatever the print setting and never pauses; both are back on every way out
    ForcedPrintSetting printing(true);
    struct NoPause {
        NoPause() { plant.pauseAfterReport = false; }
        ~NoPause() { plant.pauseAfterReport = true; }
    } noPause;
    RunCases();
}

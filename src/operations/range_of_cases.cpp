// The range of cases: the program's plant solved over a sweep of river temperatures, a report on
// the screen for each, and a table of unit loads and heat rates sent to the printer.
#include "operations/range_of_cases.h"

#include "model/range_cases.h"
#include "operations/solution_screen.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/title.h"
#include "text/line_sink.h"
#include "text/range_table.h"

namespace brona::detail {

namespace {

// Each case starts clean, so that a failure left by the case before does not count against it.
void SolveCase(int t)
{
    SetCaseWeather(plant, t);
    plant.errorCode = 0;
    SolveAndShowReport();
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
    session.printResults = false;
    PrintText("<");
    PrintSink printer;
    ComposeRangeHeading(plant.design.unitCount, printer);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        if (KeyPressed()) return;
        SolveCase(t);
        ComposeRangeRow(RangeRowOf(plant), plant.design.unitCount, printer);
    }
}

}  // namespace

void RunRangeOfCases()
{
    // the run prints whatever the print setting and never pauses; both are back on every way out
    ForcedPrintSetting printing(true);
    struct NoPause {
        NoPause() { session.pauseAfterReport = false; }
        ~NoPause() { session.pauseAfterReport = true; }
    } noPause;
    RunCases();
}

}  // namespace brona::detail

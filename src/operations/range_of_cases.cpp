// The range of cases: the plant solved over a sweep of river temperatures, with the air derived
// from the river temperature, and a table of unit loads and heat rates sent to the printer.
#include "operations/range_of_cases.h"

#include "model/solver.h"
#include "operations/solution_screen.h"
#include "record/plant.h"
#include "properties/psychrometrics.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/line_sink.h"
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
// the table composed from cases solved apart finds the first pass's cases among its rows
static_assert(firstPassFrom >= tablePassFrom && firstPassTo <= tablePassTo);

constexpr float caseRelHumidity = 60.0f;  // percent, the air of every case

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
    for (int t = tablePassFrom; t <= tablePassTo; ++t) {
        if (KeyPressed()) return;
        SolveCase(t);
        ComposeRangeRow(RangeRowOf(plant), plant.design.unitCount, printer);
    }
}

// Notes the units a solution evaluates.
class EvaluatedUnits : public SolutionObserver {
public:
    explicit EvaluatedUnits(bool* evaluated) : evaluated_(evaluated) {}
    void UnitEvaluated(int number, const UnitResult& /*unit*/, float /*steamTemp*/) override
    {
        evaluated_[number - 1] = true;
    }

private:
    bool* evaluated_;
};

}  // namespace

// Triver = T; the wet bulb rises linearly from -10 F at 32 F to 90 F at 90 F; the dry bulb is the one
// at which that wet bulb means 60 % relative humidity.
void SetCaseWeather(Plant& weathered, int t)
{
    weathered.operation.riverTemp = static_cast<float>(t);
    weathered.operation.wetBulb = static_cast<float>((t - 32) * 100) / 58.0f - 10.0f;
    weathered.operation.dryBulb = PsyDryBulb(weathered.operation.wetBulb, caseRelHumidity);
}

RangeRow RangeRowOf(const Plant& solved)
{
    RangeRow row{};
    row.riverTemp = RoundHalfAway(solved.operation.riverTemp);
    row.dryBulb = solved.operation.dryBulb;
    row.wetBulb = solved.operation.wetBulb;
    for (int i = 0; i < maxUnits; ++i) {
        row.load[i] = solved.results.units[i].resultLoad;
        row.heatRate[i] = solved.results.units[i].heatRate;
    }
    return row;
}

// The unit labels hold a '<', which the line sinks output as a character.
void ComposeRangeHeading(int unitCount, LineSink& sink)
{
    char line[lineLength];
    LineWriter labels(line);
    labels.Blanks(10);
    for (int i = 1; i <= unitCount && i <= maxUnits; ++i) labels.Text(" <-unit ").Int(i, 1).Text("->");
    sink.Line(std::string_view(line, static_cast<size_t>(labels.Column())));

    LineWriter columns(line);
    columns.Text("Tr Tdb Twb");
    for (int i = 1; i <= unitCount && i <= maxUnits; ++i) columns.Text(" load hrate");
    columns.End();
    SendComposedLine(line, sink);
}

// One row: the case's temperatures (F), then per unit the load the solver used (MW) and its heat
// rate (Btu/kWh), 11 characters a unit as in the heading.
void ComposeRangeRow(const RangeRow& row, int unitCount, LineSink& sink)
{
    char line[lineLength];
    LineWriter writer(line);
    writer.Int(row.riverTemp, 2).Int(RoundHalfAway(row.dryBulb), 4).Int(RoundHalfAway(row.wetBulb), 4);
    for (int i = 0; i < unitCount && i < maxUnits; ++i)
        writer.Int(row.load[i], 5).Int(RoundUp(row.heatRate[i]), 6);
    writer.End();
    SendComposedLine(line, sink);
}

RangeCase SolveOneRangeCase(Plant& solving, int t)
{
    SetCaseWeather(solving, t);
    RangeCase solved{};
    EvaluatedUnits evaluated(solved.evaluated);
    solved.errorCode = SolvePlant(solving, &evaluated);
    solved.row = RangeRowOf(solving);
    return solved;
}

// The program runs the cases one after another on its one plant, the first pass's before the
// table's: a unit a failed solution did not reach shows the heat rate the case before it left.
void ComposeRangeTable(const Plant& start, const std::vector<RangeCase>& cases, LineSink& sink)
{
    float heatRates[maxUnits];  // Btu/kWh, as the program's plant holds them between cases
    for (int i = 0; i < maxUnits; ++i) heatRates[i] = start.results.units[i].heatRate;
    auto caseOf = [&](int t, RangeRow& row) {
        const size_t at = static_cast<size_t>(t - rangeTableFrom);
        if (at >= cases.size()) return false;
        row = cases[at].row;
        for (int i = 0; i < maxUnits; ++i) {
            if (cases[at].evaluated[i]) heatRates[i] = row.heatRate[i];
            row.heatRate[i] = heatRates[i];
        }
        return true;
    };

    RangeRow row{};
    for (int t = firstPassFrom; t <= firstPassTo; t += firstPassStep) caseOf(t, row);
    ComposeRangeHeading(start.design.unitCount, sink);
    for (int t = tablePassFrom; t <= tablePassTo && caseOf(t, row); ++t)
        ComposeRangeRow(row, start.design.unitCount, sink);
}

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

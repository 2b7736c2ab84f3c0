// The screen side of a solution: the lines that show it working, and the report at its end.
#include "operations/solution_screen.h"

#include <algorithm>
#include <cmath>

#include "model/solver.h"
#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/title.h"
#include "text/format.h"
#include "text/report.h"

namespace brona::detail {

namespace {

constexpr float bypassFlowRounding = 0.4f;  // the bypass flow is shown as trunc(QB + 0.4)

// Integer part of a flow plus an offset, clamped to the int32 range as the two roundings are.
int32_t TruncatedFlow(float flow, float offset)
{
    const double v = std::trunc(double(flow) + offset);
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

KeptProgressLines progressLines;  // one for the run

}  // namespace

void ShowUnitProgressLine(int number, const UnitResult& unit, float steamTemp)
{
    LineWriter(session.lineBuffer)
        .Text("UNIT=").Int(number, 1)
        .Text("  PL=").Real(unit.resultLevel, 5, 3)
        .Text("  LOAD=").Int(unit.resultLoad, 4)
        .Text("  HR=").Int(RoundUp(unit.heatRate), 5)
        .Text("  TI=").Real(unit.inletTemp, 5, 1)
        .Text("  TE=").Real(unit.exitTemp, 5, 1)
        .Text("  TS=").Real(steamTemp, 5, 1)
        .Text("  BP=").Real(unit.backpressure, 4, 2)
        .End();
    PutLine(session.lineBuffer);
}

void ShowTowerProgressLine(int number, const TowerOperation& operation, const TowerResult& tower, float bypassFlow)
{
    LineWriter(session.lineBuffer)
        .Text("TOWER=").Int(number, 1)
        .Text("  CAP=").Real(operation.capability, 5, 3)
        .Text("  QT=").Int(RoundUp(tower.flow), 7)
        .Text("  QB=").Int(TruncatedFlow(bypassFlow, bypassFlowRounding), 7)
        .Text("  TH=").Real(tower.inletTemp, 5, 1)
        .Text("  TC=").Real(tower.exitTemp, 5, 1)
        .Text("  TB=").Real(tower.basinTemp, 5, 1)
        .End();
    PutLine(session.lineBuffer);
}

void KeptProgressLines::Started()
{
    count_ = 0;
    NewLine();
    PutText("solving for plant response, please wait...<");
}

void KeptProgressLines::UnitEvaluated(int number, const UnitResult& unit, float steamTemp)
{
    Line& line = lines_[count_++ % keep];
    line.number = number;
    line.isUnit = true;
    line.unit = unit;
    line.value = steamTemp;
}

// the capability shown is the program's plant's, the plant these lines watch
void KeptProgressLines::TowerEvaluated(int number, const TowerResult& tower, float bypassFlow)
{
    Line& line = lines_[count_++ % keep];
    line.number = number;
    line.isUnit = false;
    line.tower = tower;
    line.operation = plant.operation.towers[number - 1];
    line.value = bypassFlow;
}

void KeptProgressLines::Show()
{
    const int first = count_ > keep ? count_ - keep : 0;
    for (int i = first; i < count_; ++i) {
        const Line& line = lines_[i % keep];
        if (line.isUnit)
            ShowUnitProgressLine(line.number, line.unit, line.value);
        else
            ShowTowerProgressLine(line.number, line.operation, line.tower, line.value);
    }
    count_ = 0;
}

void SolveAndShowReport()
{
    plant.errorCode = SolvePlant(plant, &progressLines);
    if (plant.errorCode == 0)
        ShowResultsReport();  // the report's new screen hides the progress lines
    else
        progressLines.Show();
}

void ShowResultsReport()
{
    StartTitlePage();
    DisplayAndPrintSink shown;
    ComposeResultsReport(plant, shown);
    // the prompt is for the screen only: WaitToContinue never prints
    if (session.pauseAfterReport) WaitToContinue();
}

}  // namespace brona::detail

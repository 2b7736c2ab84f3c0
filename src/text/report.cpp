// The results report: the weather, one line per unit and one per tower. It only formats what the
// solver left in the record.
#include "text/report.h"

#include <string_view>

#include "properties/rounding.h"
#include "record/plant.h"
#include "text/format.h"
#include "text/line_sink.h"
#include "text/title.h"

namespace brona::detail {

namespace {

// Each heading pair is as wide as the data lines under it (67 and 47 characters), so every word
// stands right-aligned over its column.
constexpr std::string_view unitHeadingUpper = "                   cond    cond   makeup  inlet   exit  cond   cond";
constexpr std::string_view unitHeadingLower = "unit level  load  clean     gpm     gpm    temp   temp   BP   HRate";
constexpr std::string_view towerHeadingUpper = "              flow          inlet   exit  basin";
constexpr std::string_view towerHeadingLower = "tower type     gpm     CAP   temp   temp   temp";
static_assert(unitHeadingUpper.size() == 67 && unitHeadingLower.size() == 67);
static_assert(towerHeadingUpper.size() == 47 && towerHeadingLower.size() == 47);

void ComposeUnitLine(int number, const UnitOperation& unit, const UnitResult& result, LineSink& sink)
{
    char line[lineLength];
    LineWriter(line)
        .Int(number, 3)
        .Real(result.resultLevel, 7, 3)
        .Int(result.resultLoad, 6)
        .Real(unit.cleanliness, 7, 3)
        .Int(RoundUp(unit.ccwFlow), 9)      // gpm
        .Int(RoundUp(unit.makeupFlow), 8)   // gpm
        .Real(result.inletTemp, 7, 1)       // F
        .Real(result.exitTemp, 7, 1)        // F
        .Real(result.backpressure, 6, 2)    // in.Hg
        .Int(RoundUp(result.heatRate), 7)   // Btu/kWh
        .End();
    SendComposedLine(line, sink);
}

void ComposeTowerLine(int number, const TowerDesign& design, const TowerOperation& tower, const TowerResult& result,
                      LineSink& sink)
{
    char line[lineLength];
    LineWriter(line)
        .Int(number, 4)
        .Blanks(2)
        .Text(design.draft == 'N' ? "natr" : "mech")
        .Int(RoundUp(result.flow), 9)       // gpm
        .Real(tower.capability, 7, 3)
        .Real(result.inletTemp, 7, 1)       // F, hot water
        .Real(result.exitTemp, 7, 1)        // F, cold water
        .Real(result.basinTemp, 7, 1)       // F
        .End();
    SendComposedLine(line, sink);
}

}  // namespace

void ComposeResultsReport(const Plant& solved, LineSink& sink)
{
    ComposeTitleLines(solved, sink);
    sink.Line("");
    char line[lineLength];
    LineWriter(line)
        .Text("Triver=").Real(solved.operation.riverTemp, 5, 1)
        .Text("   Tdb=").Real(solved.operation.dryBulb, 5, 1)
        .Text("   Twb=").Real(solved.operation.wetBulb, 5, 1)
        .End();
    SendComposedLine(line, sink);
    sink.Line("");

    sink.Line(unitHeadingUpper);
    sink.Line(unitHeadingLower);
    // the record holds at most six of each; a damaged count must not run past the tables
    for (int i = 0; i < solved.design.unitCount && i < maxUnits; ++i)
        ComposeUnitLine(i + 1, solved.operation.units[i], solved.results.units[i], sink);

    if (solved.design.towerCount != 0) {
        sink.Line("");
        sink.Line(towerHeadingUpper);
        sink.Line(towerHeadingLower);
        for (int t = 0; t < solved.design.towerCount && t < maxTowers; ++t)
            ComposeTowerLine(t + 1, solved.design.towers[t], solved.operation.towers[t], solved.results.towers[t],
                             sink);
    }
    sink.Line("");
}

}  // namespace brona::detail

// The range table: a row of unit loads and heat rates per river temperature.
#include "text/range_table.h"

#include "model/range_cases.h"
#include "properties/rounding.h"
#include "record/plant.h"
#include "text/format.h"
#include "text/line_sink.h"

namespace brona::detail {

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
    for (int t = rangeTableFrom; t <= rangeTableTo && caseOf(t, row); ++t)
        ComposeRangeRow(row, start.design.unitCount, sink);
}

}  // namespace brona::detail

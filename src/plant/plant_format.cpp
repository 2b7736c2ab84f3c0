// The plant file's content: a recorded run of the editor, one answer per line, each followed by a
// " <label" that the reader never reaches.
#include "plant/plant_format.h"

#include "plant/design_field.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "shell/format.h"

namespace {

constexpr int valueWidth = 8;  // columns of each of the six slots of a value line

enum class Shape {
    Integer,  // a 16-bit field, as it is
    Whole,    // a real shown as the integer part of x + 0.5
    Fixed,    // a real with decimals
};

struct ValueLine {
    DesignField field;
    Shape shape;
    int decimals;
    const char* label;
};

// The design value lines, in the editor's order of the value groups; the tower lines exist only
// when the plant has towers.
const ValueLine valueLines[] = {
    {UnitField(&Unit::designLoad), Shape::Integer, 0, " <design loads [MW]"},
    {UnitField(&Unit::maxLoad), Shape::Integer, 0, " <maximum loads [MW]"},
    {UnitField(&Unit::designBackpressure), Shape::Fixed, 1, " <design BP(s) [in.Hg]"},
    {UnitField(&Unit::maxBackpressure), Shape::Fixed, 1, " <maximum BP(s) [in.Hg]"},
    {UnitField(&Unit::designHeatRate), Shape::Whole, 0, " <design condenser heatrate(s)"},
    {UnitField(&Unit::designCleanliness), Shape::Fixed, 2, " <design condenser cleanliness"},
    {UnitField(&Unit::designFlow), Shape::Whole, 0, " <design condenser flow(s) [gpm]"},
    {UnitField(&Unit::designInletTemp), Shape::Fixed, 1, " <design condenser inlet temp(s)"},
    {TowerField(&Tower::designFlow), Shape::Whole, 0, " <design tower flow(s) [gpm]"},
    {TowerField(&Tower::designHotTemp), Shape::Fixed, 1, " <design tower inlet temp(s)"},
    {TowerField(&Tower::designColdTemp), Shape::Fixed, 1, " <design tower exit temp(s)"},
    {TowerField(&Tower::designDryBulb), Shape::Fixed, 1, " <design cooling tower dry-bulb"},
    {TowerField(&Tower::designWetBulb), Shape::Fixed, 1, " <design cooling tower wet-bulb"},
};

// lineBuffer, up to the end of its text, without its trailing blanks
int WriteLine()
{
    return WritePlantLine(plant.lineBuffer, lineLength);
}

void ComposeValueLine(const ValueLine& line)
{
    LineWriter writer;
    // all six slots, those beyond the counts included
    for (int slot = 0; slot < maxUnits; ++slot) {
        float x = line.field.Get(slot);
        if (line.shape == Shape::Fixed)
            writer.Real(x, valueWidth, line.decimals);
        else if (line.shape == Shape::Whole)
            writer.Int(RoundUp(x), valueWidth);
        else
            writer.Int(static_cast<int32_t>(x), valueWidth);
    }
    writer.Text(line.label);
}

}  // namespace

int WritePlantDescription()
{
    int status = WritePlantLine(plant.title, titleLength);
    if (status != 0) return status;

    LineWriter().Int(plant.unitCount, 1).Text(" <number of units");
    if ((status = WriteLine()) != 0) return status;
    LineWriter().Int(plant.towerCount, 1).Text(" <number of cooling towers");
    if ((status = WriteLine()) != 0) return status;

    for (int t = 0; t < plant.towerCount; ++t) {
        const Tower& tower = plant.towerTable[t];
        bool mechanical = tower.draft == 'M';
        LineWriter()
            .Char(tower.draft)
            .Text(" <is tower ")
            .Int(t + 1, 1)
            .Text(mechanical ? " mechanical draft" : " natural draft");
        if ((status = WriteLine()) != 0) return status;
        LineWriter connections;
        for (int slot = 0; slot < maxUnits; ++slot) connections.Int(tower.units[slot], 2);
        connections.Text(" <unit(s) is(are) connected to tower ").Int(t + 1, 1);
        if ((status = WriteLine()) != 0) return status;
    }

    for (const ValueLine& line : valueLines) {
        if (line.field.OfTowers() && plant.towerCount == 0) break;
        ComposeValueLine(line);
        if ((status = WriteLine()) != 0) return status;
    }
    return 0;
}

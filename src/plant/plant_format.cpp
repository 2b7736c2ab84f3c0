#include "plant/plant_format.h"

#include <cmath>
#include <iterator>

#include "plant/design_field.h"
#include "record/plant.h"
#include "plant/plant_lines.h"
#include "text/format.h"
#include "text/numbers.h"

namespace brona::detail {

namespace {

// True when x fills all the columns of a file slot, so that its text joins the number before it.
bool FillsSlot(const DesignField& field, float x)
{
    char text[lineLength];
    LineWriter writer(text);
    field.WriteSlot(writer, x, fileSlotWidth);
    return text[0] != ' ';
}

void ComposeValueLine(LineWriter& writer, const PlantDesign& p, const DesignField& field)
{
    // All six slots, those beyond the counts with whatever they hold; but a value there that fills its
    // columns (one the editor refused: accepted values leave a blank in front) is written as 0, or the
    // last counted value would read back with its digits ("0.8510000.00" as 0.851).
    int count = field.OfTowers() ? p.towerCount : p.unitCount;
    for (int slot = 0; slot < maxUnits; ++slot) {
        float x = field.Get(p, slot);
        if (slot >= count && FillsSlot(field, x)) x = 0.0f;
        field.WriteSlot(writer, x, fileSlotWidth);
    }
    writer.Text(field.fileLabel);
}

}  // namespace

std::vector<std::string> PlantFileLines(const PlantDesign& p)
{
    std::vector<std::string> lines;
    char line[lineLength];
    auto take = [&](const char* text, int length) { lines.emplace_back(WrittenLineText(text, length)); };
    take(p.title, titleLength);

    LineWriter(line).Int(p.unitCount, 1).Text(" <number of units");
    take(line, lineLength);
    LineWriter(line).Int(p.towerCount, 1).Text(" <number of cooling towers");
    take(line, lineLength);

    for (int t = 0; t < p.towerCount; ++t) {
        const TowerDesign& tower = p.towers[t];
        bool mechanical = tower.draft == 'M';
        LineWriter(line)
            .Char(tower.draft)
            .Text(" <is tower ")
            .Int(t + 1, 1)
            .Text(mechanical ? " mechanical draft" : " natural draft");
        take(line, lineLength);
        LineWriter connections(line);
        for (int slot = 0; slot < maxUnits; ++slot) connections.Int(tower.units[slot], 2);
        connections.Text(" <unit(s) is(are) connected to tower ").Int(t + 1, 1);
        take(line, lineLength);
    }

    // the tower lines exist only when the plant has towers
    int values = p.towerCount == 0 ? unitFieldCount : static_cast<int>(std::size(designFields));
    for (int f = 0; f < values; ++f) {
        LineWriter writer(line);
        ComposeValueLine(writer, p, designFields[f]);
        take(line, lineLength);
    }
    return lines;
}

std::string PlantFileBytes(const PlantDesign& p)
{
    std::string bytes;
    for (const std::string& line : PlantFileLines(p)) bytes.append(line).append(plantLineEnd);
    bytes += static_cast<char>(plantFileEnd);
    return bytes;
}

float FiledValue(const DesignField& field, float x)
{
    char text[lineLength];
    LineWriter writer(text);
    field.WriteSlot(writer, x, fileSlotWidth);
    float value = 0.0f;
    int16_t position = 0;
    int16_t one = 1;
    int16_t error = 0;
    ParseNumbers(text, fileSlotWidth, position, &value, one, error);
    if (error != 0) return NAN;
    UnitDesign unit{};
    TowerDesign tower{};
    field.Put(unit, tower, value);
    return field.Of(unit, tower);
}

void FileDesignValues(UnitDesign& unit, TowerDesign& tower)
{
    for (const DesignField& field : designFields) field.Put(unit, tower, FiledValue(field, field.Of(unit, tower)));
}

}  // namespace brona::detail

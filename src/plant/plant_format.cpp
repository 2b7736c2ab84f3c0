// The plant file's content: a recorded run of the editor, one answer per line, each followed by a
// " <label" that the reader never reaches.
#include "plant/plant_format.h"

#include <cmath>
#include <iterator>

#include "plant/design_field.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "shell/format.h"
#include "shell/numbers.h"

namespace {

// lineBuffer, up to the end of its text, without its trailing blanks
int WriteLine()
{
    return WritePlantLine(plant.lineBuffer, lineLength);
}

// True when x fills all the columns of a file slot, so that its text joins the number before it.
bool FillsSlot(const DesignField& field, float x)
{
    char text[lineLength];
    LineWriter writer(text);
    field.WriteSlot(writer, x, fileSlotWidth);
    return text[0] != ' ';
}

void ComposeValueLine(const DesignField& field)
{
    LineWriter writer;
    // All six slots, those beyond the counts with whatever they hold; but a value there that fills its
    // columns (one the editor refused: accepted values leave a blank in front) is written as 0, or the
    // last counted value would read back with its digits ("0.8510000.00" as 0.851).
    int count = field.OfTowers() ? plant.towerCount : plant.unitCount;
    for (int slot = 0; slot < maxUnits; ++slot) {
        float x = field.Get(slot);
        if (slot >= count && FillsSlot(field, x)) x = 0.0f;
        field.WriteSlot(writer, x, fileSlotWidth);
    }
    writer.Text(field.fileLabel);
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

    // the tower lines exist only when the plant has towers
    int lines = plant.towerCount == 0 ? unitFieldCount : static_cast<int>(std::size(designFields));
    for (int f = 0; f < lines; ++f) {
        ComposeValueLine(designFields[f]);
        if ((status = WriteLine()) != 0) return status;
    }
    return 0;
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
    Unit unit{};
    Tower tower{};
    field.Put(unit, tower, value);
    return field.Of(unit, tower);
}

void FileDesignValues(Unit& unit, Tower& tower)
{
    for (const DesignField& field : designFields) field.Put(unit, tower, FiledValue(field, field.Of(unit, tower)));
}

// The plant file's content: a recorded run of the editor, one answer per line, each followed by a
// " <label" that the reader never reaches.
#include "plant/plant_format.h"

#include "plant/design_field.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "shell/format.h"

namespace {

// lineBuffer, up to the end of its text, without its trailing blanks
int WriteLine()
{
    return WritePlantLine(plant.lineBuffer, lineLength);
}

void ComposeValueLine(const DesignField& field)
{
    LineWriter writer;
    // all six slots, those beyond the counts included
    for (int slot = 0; slot < maxUnits; ++slot) field.WriteSlot(writer, field.Get(slot), fileSlotWidth);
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

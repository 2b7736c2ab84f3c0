#include "plant/plant_io.h"

#include <cstring>

#include "model/error_codes.h"
#include "plant/editor.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "record/plant.h"
#include "shell/text.h"

namespace {

// The name as a blank-filled field of fileNameLength characters.
void NameField(char* field, const char* name)
{
    FillBytes(field, fileNameLength, ' ');
    MoveBytes(field, name, static_cast<int>(strnlen(name, fileNameLength)));
}

}  // namespace

void ReadOpenPlantFile(const char* name)
{
    plant.errorCode = noError;
    {
        ReadingFileScope reading;  // the editor answers from the file
        EditPlant();
    }
    ClosePlantFile();
    if (plant.errorCode != noError) {
        plant.unitCount = 0;
        return;
    }
    if (plant.unitCount == 0) {
        plant.errorCode = noPlant;
        return;
    }
    ResetOperationsToDesign(plant);
    NameField(plant.fileName, name);
}

bool ReadPlantFile(const char* name)
{
    char field[fileNameLength];
    NameField(field, name);
    if (OpenPlantFile(field, -1) != 0) {
        ClosePlantFile();
        return false;
    }
    ReadOpenPlantFile(field);
    return true;
}

void SaveOpenPlantFile(const char* name)
{
    plant.errorCode = noError;
    if (WritePlantDescription() != 0 || EndPlantFileOutput() != 0) plant.errorCode = writeError;
    ClosePlantFile();
    if (plant.errorCode == noError) NameField(plant.fileName, name);
}

bool SavePlantFile(const char* name)
{
    char field[fileNameLength];
    NameField(field, name);
    if (OpenPlantFile(field, 0) != 0) {
        ClosePlantFile();
        return false;
    }
    SaveOpenPlantFile(field);
    return true;
}

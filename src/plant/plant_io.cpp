#include "plant/plant_io.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "model/error_codes.h"
#include "plant/editor.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"
#include "plant/plant_reader.h"
#include "record/plant.h"
#include "shell/text.h"

namespace {

// The name as a blank-filled field of fileNameLength characters.
void NameField(char* field, const char* name)
{
    FillBytes(field, fileNameLength, ' ');
    MoveBytes(field, name, static_cast<int>(strnlen(name, fileNameLength)));
}

// What a reading sets in the record: the plant; the dialogue's working fields are the screen's.
void KeepReadPlant(const Plant& read)
{
    MoveBytes(plant.title, read.title, titleLength);
    plant.unitCount = read.unitCount;
    plant.towerCount = read.towerCount;
    std::copy(std::begin(read.unitTable), std::end(read.unitTable), std::begin(plant.unitTable));
    std::copy(std::begin(read.towerTable), std::end(read.towerTable), std::begin(plant.towerTable));
    plant.riverTemp = read.riverTemp;
    plant.dryBulb = read.dryBulb;
    plant.wetBulb = read.wetBulb;
}

}  // namespace

void ReadOpenPlantFile(const char* name)
{
    // a failed read ends the bytes there: the reader then reports the line it could not read
    std::string bytes;
    ReadPlantFileLines(bytes, maxPlantFileLines);
    ClosePlantFile();
    Plant read = plant;
    EditorScreen screen;
    plant.errorCode = ReadPlant(bytes, read, &screen).code;
    KeepReadPlant(read);
    if (plant.errorCode == noError) NameField(plant.fileName, name);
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
    if (WritePlantFile(PlantFileBytes(plant)) != 0) plant.errorCode = writeError;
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

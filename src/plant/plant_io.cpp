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
#include "text/error_line.h"
#include "text/text.h"

namespace brona::detail {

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
    // a failed read ends the bytes there: the reader then reports the line it could not read
    std::string bytes;
    ReadPlantFileLines(bytes, maxPlantFileLines);
    ClosePlantFile();
    Plant read = plant;
    EditorScreen screen;
    plant.errorCode = ProgramCode(ReadPlant(bytes, read, &screen));
    // what a reading sets: the design and the operation made from it
    plant.design = read.design;
    plant.operation = read.operation;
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
    if (WritePlantFile(PlantFileBytes(plant.design)) != 0) plant.errorCode = writeError;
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

int WritePlantDescription(const PlantDesign& design)
{
    for (const std::string& line : PlantFileLines(design)) {
        int status = WritePlantLine(line.data(), static_cast<int>(line.size()));
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace brona::detail

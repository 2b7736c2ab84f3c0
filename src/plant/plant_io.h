// Reading a plant from a plant file and saving it into one, without the file dialogue: main menu
// items 1 and 2 use these once a name is chosen, and so do the batch tool, the tests and the
// benchmarks.
#pragma once

#include "record/plant.h"
#include "shell/program_plant.h"

namespace brona::detail {

// Sets readingFile for the life of the scope, whatever way it is left: while it is set, the
// dialogue takes the plant from a file.
struct ReadingFileScope {
    bool was = session.readingFile;
    ReadingFileScope() { session.readingFile = true; }
    ~ReadingFileScope() { session.readingFile = was; }
    ReadingFileScope(const ReadingFileScope&) = delete;
    ReadingFileScope& operator=(const ReadingFileScope&) = delete;
};

// Reads the plant from the named plant file (a 12-character field or a shorter C string) with the
// plant reader (plant/plant_reader.h), the console showing the reading as the editor's dialogue
// answered from the file's lines (plant/editor.h, EditorScreen). Returns false, with the plant as it
// was, when the file cannot be opened. Otherwise plant.errorCode tells the outcome: 0 with the
// operating state reset to design and plant.fileName the name, or the code of the failure with no
// plant defined (noPlant for a description of no units).
bool ReadPlantFile(const char* name);

// The same on a file already opened for reading (the dialogue opens it to check the choice).
void ReadOpenPlantFile(const char* name);

// Saves the plant description into the named file, which is replaced only once all of it is
// written. Returns false, with nothing written, when the file cannot be opened for writing;
// otherwise errorCode is 0 with plant.fileName the name, or writeError with any earlier file
// unchanged.
bool SavePlantFile(const char* name);

// The same into a file already opened for writing.
void SaveOpenPlantFile(const char* name);

// Writes the design into the open plant file, line by line. Returns 0 or the status of the first
// line that could not be written.
int WritePlantDescription(const PlantDesign& design);

}  // namespace brona::detail

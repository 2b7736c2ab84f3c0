// Placeholders until the plant files, editor, dialogue and listing land; each is replaced whole.
#include "plant/editor.h"
#include "plant/file_dialogue.h"
#include "plant/listing.h"
#include "plant/plant_file.h"
#include "plant/plant_format.h"

int OpenPlantFile(const char*, int) { return 1; }
int ReadPlantLine(char*, int, bool& endOfFile, int& stored) { endOfFile = true; stored = 0; return 1; }
int WritePlantLine(const char*, int) { return 1; }
int EndPlantFileOutput() { return 1; }
void ClosePlantFile() {}
int WritePlantDescription() { return 1; }
void EditPlant() {}
void ListPlantFiles(int&) {}
bool ChoosePlantFile(FilePurpose) { return false; }
void DefinePlant() {}
void SavePlant() {}
void FindFirstFile() {}
void FindNextFile() {}
void ListPlant() {}

// Choosing, reading and saving plant files (*.PCS in the current directory).
#pragma once

enum class FilePurpose { Reading, Saving };

void ListPlantFiles(int& count);
// True when a name was chosen and the file is open; false when the user quit.
bool ChoosePlantFile(FilePurpose purpose);
void DefinePlant();
void SavePlant();
void FindFirstFile();
void FindNextFile();

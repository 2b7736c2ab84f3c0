// Choosing, reading and saving plant files (*.PCS in the current directory).
//
// The dialogue searches, and edits typed names, in a name field of its own (12 characters,
// upper case, blank-filled). plant.fileName, which the title screen shows, changes only when a plant
// has been read from the chosen file or saved into it: quitting the dialogue, a name that cannot be
// opened or a read that fails never makes the title screen name the wrong file.
#pragma once

namespace brona::detail {

enum class FilePurpose { Reading, Saving };

// count 0 in: lists every plant file with its title and returns how many there are.
// count k > 0 in: leaves the k-th name in the dialogue's name field without listing (blank, and
// count the number found, when there are fewer than k).
void ListPlantFiles(int& count);

// The name dialogue. True when a name was chosen and the file is open (reading, or writing after the
// overwrite question); false when the user quit.
bool ChoosePlantFile(FilePurpose purpose);

// Main menu items 1 (readingFile set: read from a chosen file) and 2 (describe at the keyboard),
// then keep or discard the plant, reset the operating state and offer to save.
void DefinePlant();

// Name dialogue for saving, then the plant description into the file; errorCode 4 on a failure.
void SavePlant();

// The dialogue's name field: the name last found, chosen or typed.
const char* DialogueFileName();

// The dialogue as at start: a blank name field and no names found (tests call it between cases).
void ResetFileDialogue();

}  // namespace brona::detail

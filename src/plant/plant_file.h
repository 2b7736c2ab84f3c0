// The one open plant file: line-by-line reading and writing through a 1024-byte buffer.
// Lines end with CR LF; a written file ends with one byte 26; reading stops at byte 26 or the end.
#pragma once

// mode < 0: read; mode 0: write (an existing file is written over from its start, a missing one
// is created). Status 0 = open, 1 = a file is already open or the name begins with a blank or NUL,
// otherwise the system's error code.
int OpenPlantFile(const char* name, int mode);

// Reads the next line into destination (length characters, blank-filled behind a complete line).
// Returns 0 or the system's error code; endOfFile is set when byte 26 or the end was met;
// stored receives the number of characters stored.
int ReadPlantLine(char* destination, int length, bool& endOfFile, int& stored);

// Writes the text without its trailing blanks (one blank for an empty text), then CR LF.
// Returns 0, the system's error code, or 7 when fewer bytes were written than asked.
int WritePlantLine(const char* text, int length);

// Writes the byte 26 and whatever the buffer still holds; status as for WritePlantLine.
int EndPlantFileOutput();

// Closes the open file, if any, without writing the buffer.
void ClosePlantFile();

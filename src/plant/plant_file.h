// The host side of plant files: the one open plant file, read and written line by line through a
// 1024-byte buffer, and the listing of the plant files in the current directory.
// Lines end with CR LF; a written file ends with one byte 26; reading stops at byte 26 or the end.
//
// Host rules: the name (12 characters) becomes a path up to its first blank, three characters after
// its last '.', or 64 characters. An existing file whose name matches ignoring letter case is the
// file meant; a new file gets the upper-case name. Only regular files are read. Writing goes to a
// temporary file in the same directory that replaces the target only when EndPlantFileOutput has
// written, flushed and closed it, so a failed save leaves an earlier file byte for byte as it was.
// A name that is a symbolic link saves into the file the link points to; the link stays.
#pragma once

#include <string>
#include <string_view>

namespace brona::detail {

constexpr int plantBaseLength = 8;  // characters of a plant file name before its extension

// mode < 0: read; mode 0: write (the file is replaced by what is written, once the output is ended).
// Status 0 = open, 1 = a file is already open or the name begins with a blank or NUL,
// otherwise the system's error code.
int OpenPlantFile(const char* name, int mode);

// Reads the next line into destination (length characters, blank-filled behind a complete line).
// Returns 0 or the system's error code; endOfFile is set when byte 26 or the end was met (and
// again on every later read); stored receives the number of characters stored.
int ReadPlantLine(char* destination, int length, bool& endOfFile, int& stored);

// The same, but reading stops once length characters are stored: no more of a long line is read
// (the file list needs only a file's title, whatever the size of the file).
int ReadPlantLineStart(char* destination, int length, bool& endOfFile, int& stored);

// What a reader of the open file can see of its first maxLines lines, as bytes: each line's first
// lineLength characters and a carriage return; then, where the file ends inside a line, the
// characters of that line. Returns 0, or the status of the read that failed: the bytes end there.
int ReadPlantFileLines(std::string& bytes, int maxLines);

// Writes the text without its trailing blanks (one blank for an empty text), then CR LF.
// Returns 0, the system's error code, or 7 when fewer bytes were written than asked.
int WritePlantLine(const char* text, int length);

// Writes the byte 26 and whatever the buffer still holds, flushes the file to the disk and puts it
// in place of the target; status as for WritePlantLine. Only a status 0 changes the target.
int EndPlantFileOutput();

// Writes the bytes of a whole plant file, its byte 26 included, then ends the output as
// EndPlantFileOutput does; status as for WritePlantLine. Only a status 0 changes the target.
int WritePlantFile(std::string_view bytes);

// Closes the open file, if any, without writing the buffer; an output not ended is thrown away.
void ClosePlantFile();

// True when a regular file of this name (ignoring letter case) exists, readable or not.
bool PlantFileExists(const char* name);

// The plant files of the current directory, in name order: regular files whose name, ignoring case,
// is 1 to plantBaseLength letters or digits and the extension of the pattern's "*.EXT" (the name
// handed out in upper case). name (fileNameLength characters) holds the pattern on entry and the
// first, then each next name on return; blanks once the names are used up.
void FindFirstFile(char* name);
void FindNextFile(char* name);

// Forgets the names of the last search (FindNextFile then hands out blanks).
void EndFileSearch();

}  // namespace brona::detail

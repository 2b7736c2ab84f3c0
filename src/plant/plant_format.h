#pragma once

struct DesignField;
struct Unit;
struct Tower;

// Writes the design description of the plant into the open plant file, line by line.
// Returns 0 or the status of the first line that could not be written.
int WritePlantDescription();

// The value of a design field that its plant file gives back for x: written in the file's columns
// and read as a file line is read, then stored as the editor stores it. NaN when the written text
// cannot be read (a field of asterisks).
float FiledValue(const DesignField& field, float x);

// Replaces every design value of a unit and of a tower by its FiledValue.
void FileDesignValues(Unit& unit, Tower& tower);

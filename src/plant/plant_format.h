// The plant file's content: the design description of a plant as the lines a save writes, one
// answer of the editor per line, each followed by a " <label" that the reader never reaches.
#pragma once

#include <string>
#include <vector>

namespace brona::detail {

struct DesignField;
struct PlantDesign;
struct UnitDesign;
struct TowerDesign;

// The lines of the file of plant p, each as written (without its trailing blanks; one blank for an
// empty line), without line ends: the title, the counts, a tower's kind and connection list for each
// tower, then a line for each design value (the tower values only when the plant has towers).
std::vector<std::string> PlantFileLines(const PlantDesign& p);

// The bytes a save writes: the lines, each ended by CR LF, then byte 26.
std::string PlantFileBytes(const PlantDesign& p);

// The value of a design field that its plant file gives back for x: written in the file's columns
// and read as a file line is read, then stored as the editor stores it. NaN when the written text
// cannot be read (a field of asterisks).
float FiledValue(const DesignField& field, float x);

// Replaces every design value of a unit and of a tower by its FiledValue.
void FileDesignValues(UnitDesign& unit, TowerDesign& tower);

}  // namespace brona::detail

// Plants for the batch tool: read by any path and letter case from a .PCS file (line ends CR LF or
// LF alone) or a .json description, always through the program's own plant reader; converted
// between the two forms.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reads the plant into the global record. On failure answers false with the lines to show: the
// file name, then the program's own message and error line (or why the file could not be read).
bool LoadPlant(const std::string& path, std::string& message);

// The design description of the plant in the record as JSON: every field named with its unit.
nlohmann::ordered_json PlantToJson();

// The plant file bytes of the plant in the record, as the program saves them.
bool PlantFileBytes(std::string& bytes, std::string& message);

// The name the plant has in the title line: the file's base name, upper case, 1 to 8 letters and
// digits (other characters dropped; "PLANT" when none is left) with the extension .PCS.
std::string PlantFileName(const std::string& path);

// True for a path ending in .json (any letter case), false for .pcs; message for anything else.
bool IsJsonPath(const std::string& path, bool& json, std::string& message);

// The last line on the console that holds text, without its trailing blanks.
std::string LastScreenLine();

// The error line the program shows for plant.errorCode ("error code:" and the message).
std::string ErrorLine();

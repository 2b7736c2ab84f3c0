// The batch tool's plant: read by path into the program's record (plant/plant_load.h: .PCS by any
// letter case, line ends CR LF or LF alone, or .json), its JSON form and its plant file bytes, and
// the lines the batch tool shows for a failure.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reads the plant into the global record. On failure answers false with the lines to show: the
// file name, then the program's own message and error line (or why the file could not be read).
bool LoadPlant(const std::string& path, std::string& message);

// The design description of the plant in the record as JSON (plant/plant_json.h).
nlohmann::ordered_json PlantToJson();

// The plant file bytes of the plant in the record, as the program saves them.
bool PlantFileBytes(std::string& bytes, std::string& message);

// True for a path ending in .json (any letter case), false for .pcs; message for anything else.
bool IsJsonPath(const std::string& path, bool& json, std::string& message);

// The last line on the console that holds text, without its trailing blanks.
std::string LastScreenLine();

// The error line the program shows for plant.errorCode ("error code:" and the message).
std::string ErrorLine();

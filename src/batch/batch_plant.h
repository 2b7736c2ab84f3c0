// The batch tool's plant: read by path as the library reads it (plant/plant_load.h: .PCS by any
// letter case, line ends CR LF or LF alone, or .json) into a record of the tool's own, and the lines
// the tool shows for a failure. No console, screen or printer is involved.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "brona/status.h"
#include "record/plant.h"

namespace brona::detail {

// Reads the plant into loaded. On failure the reading's status (plant/plant_load.h), its message
// the lines to show: the file name, then the program's own message and error line (or why the file
// could not be read).
brona::Status LoadPlant(const std::string& path, Plant& loaded);

// The file LoadPlant reads for a path: itself, or the one file of its folder named so in another
// letter case.
std::string PlantFileRead(const std::string& path);

// True for a path ending in .json (any letter case), false for .pcs; fileError for anything else.
brona::Result<bool> IsJsonPath(const std::string& path);

// The design description of a plant as JSON (plant/plant_json.h), and its plant file bytes as the
// program saves them (plant/plant_format.h).
nlohmann::ordered_json DesignJson(const Plant& p);
std::string PlantFileText(const Plant& p);

}  // namespace brona::detail

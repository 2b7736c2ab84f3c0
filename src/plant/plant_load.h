// Reading a plant, with no screen and no program state, from what a script or a library caller
// hands over: the bytes of a plant file (line ends CR LF or LF alone), a JSON description
// (plant/plant_json.h), or a file by its path, the kind chosen by the extension in any letter case.
// Every way goes through the plant file reader (plant/plant_reader.h), so every range rule of the
// editor applies; a plant read converts to JSON and to plant file bytes that read back as the same
// JSON and the same bytes.
//
// The file keeps all six slots of a value line, also those beyond the unit or tower count, which
// the editor never reads; a plant read here keeps them as the file shows them, so that it converts
// back to the same bytes. One the number reader cannot read, or whose value the file would not
// give back (too wide for its columns, past a load's 16 bits), is refused with its line and slot.
#pragma once

#include <string>
#include <string_view>

#include "plant/plant_reader.h"
#include "record/plant.h"

namespace brona::detail {

constexpr size_t largestPlantFile = 1 << 20;  // bytes; a plant file holds at most 28 short lines

// How a reading ended: the plant read, or the plant file reader's status (plant/plant_reader.h),
// or where it failed before that reader could tell: fileError (the file cannot be read: none, not
// a regular file, too large, not .PCS or .json) or jsonError (not valid JSON, or a JSON plant that
// a plant file cannot hold, with the key at fault in field, "" for the text as a whole, and the unit
// or tower in slot). The message says why, without the path ("no such file"). After a failure the
// plant holds no units.
using PlantLoad = brona::Result<Plant>;

// Reads the bytes of a plant file into start, whose values stand for the answers not yet read (by
// default the record the program starts with). A line feed that follows no carriage return is
// taken as CR LF, so a file written with LF line ends reads as the program reads its own files.
PlantLoad ReadPlantBytes(std::string_view bytes, const Plant& start = StartPlant());

// Reads the file at path: a .json description or a plant file otherwise (.PCS, any letter case).
// A name that is not there as given is looked for in its folder in any letter case, as the
// program finds its files (example.pcs reads EXAMPLE.PCS); where several files there differ only
// in letter case none is read, and the message names them. A plant read gets the name
// PlantFileName of the file read in its fileName; read, where given, receives the path of the
// file read (or of the one that could not be).
PlantLoad LoadPlantPath(const std::string& path, std::string* read = nullptr);

// The file a path names, or where none is there the one file of its folder whose name differs only
// in letter case (EXAMPLE.PCS for example.pcs), as LoadPlantPath finds it. Several such files: the
// path itself, and why says which.
std::string FoundPlantPath(const std::string& path, std::string& why);

// The name the plant has in the title line: the file's base name, upper case, 1 to 8 letters and
// digits (other characters dropped; "PLANT" when none is left) with the extension .PCS.
std::string PlantFileName(const std::string& path);

// The kind of plant a path names by its extension, in any letter case: false for one of neither.
bool PlantPathKind(const std::string& path, bool& json);  // json: .json; otherwise .pcs
constexpr char notAPlantPath[] = "a plant is a .PCS or a .json file";

}  // namespace brona::detail

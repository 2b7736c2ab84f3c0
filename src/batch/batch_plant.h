// Plants for the batch tool: read by any path and letter case from a .PCS file (line ends CR LF or
// LF alone) or a .json description, always through the program's own plant reader; converted
// between the two forms. A plant read either way converts to JSON and to plant file bytes that read
// back as the same JSON and the same bytes.
//
// The JSON holds each value as the plant file shows it, in its 8 columns and decimals. The file
// keeps all six slots of a value line, also those beyond the unit or tower count; they are kept in
// "kept_unit_slots" and "kept_tower_slots" as the file shows them (a value too wide for its columns
// is written as 0 there, as the program writes it).
//
// The title is the 60 bytes of the file's first line, shown as code page 437 glyphs. In JSON the
// printable ASCII bytes stand for themselves, NUL is U+0000, and every other byte (control bytes, 127
// to 255) is its glyph: 0x82 is "é", 0x01 "☺", 0xFF U+00A0. Reading takes a glyph back to its byte
// and U+0000 to U+007F to themselves (so "\u0001" is byte 1 too); a character with no glyph, and
// CR, LF and byte 26 (which a title line cannot hold, by any spelling), are refused with a message.
// Trailing blanks and NULs are the title's padding and are not written.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reads the plant into the global record. On failure answers false with the lines to show: the
// file name, then the program's own message and error line (or why the file could not be read).
bool LoadPlant(const std::string& path, std::string& message);

// The design description of the plant in the record as JSON: every field named with its unit.
// Its dump() never throws: every text in it is UTF-8.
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

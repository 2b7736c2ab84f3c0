// The JSON form of a plant's design description, for the batch tool and the library alike: its
// keys are the design-field table's (plant/design_field.h), with the unit in each name.
//
// The JSON holds each value as the plant file shows it, in its 8 columns and decimals. The file
// keeps all six slots of a value line, also those beyond the unit or tower count; they are kept in
// "kept_unit_slots" and "kept_tower_slots" as the file shows them (a record's value too wide for
// its columns is written as 0 there, as the program writes it; no plant reader takes one).
//
// The title is the 60 bytes of the file's first line, shown as code page 437 glyphs. In JSON the
// printable ASCII bytes stand for themselves, NUL is U+0000, and every other byte (control bytes, 127
// to 255) is its glyph: 0x82 is "é", 0x01 "☺", 0xFF U+00A0. Reading takes a glyph back to its byte
// and U+0000 to U+007F to themselves (so "\u0001" is byte 1 too); a character with no glyph, and
// CR, LF and byte 26 (which a title line cannot hold, by any spelling), are refused with a message.
// Trailing blanks and NULs are the title's padding and are not written.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "plant/plant_load.h"
#include "record/plant.h"

namespace brona::detail {

// The design description of p as JSON. Its dump() never throws: every text in it is UTF-8.
nlohmann::ordered_json PlantToJson(const PlantDesign& p);

// The text a converted plant file holds: PlantToJson dumped with an indent of 2, and a line feed.
std::string PlantJsonText(const PlantDesign& p);

// Reads a JSON description: its structure here, then its values through the plant file they make
// and the plant file reader, so that every range rule applies (a refusal comes back in status).
PlantLoad ReadJsonPlant(std::string_view text);

}  // namespace brona::detail

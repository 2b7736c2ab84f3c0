// Code page 437: the glyph of every cell code, as a PC text console shows it, and back.
#pragma once

#include <cstdint>
#include <string_view>

namespace brona::detail {

// What Cp437Code gives for a character that code page 437 has no glyph for.
constexpr int cp437NoCode = -1;

// The Unicode code point of the code page 437 glyph of a cell code (0 and 255 show as blanks).
char32_t Cp437Glyph(uint8_t code);

// The same glyph in UTF-8, as the headless transcript writes it.
std::string_view Cp437Utf8(uint8_t code);

// The cell code whose glyph is this character, or cp437NoCode. A character with two codes (the
// blank) gives the lower one above 0.
int Cp437Code(char32_t character);

}  // namespace brona::detail

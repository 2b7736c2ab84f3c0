// Code page 437: the glyph of every cell code, as a PC text console shows it.
#include "text/cp437.h"

#include <array>

namespace brona::detail {

namespace {

// Unicode code points of the code page 437 glyphs, row by row of 16 codes. The control codes
// show their PC graphic glyphs; 0 shows blank and 255 is the no-break space.
constexpr char32_t cp437Glyphs[256] = {
    /* 0x00 */ U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    /* 0x10 */ U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    /* 0x20 */ U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    /* 0x30 */ U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    /* 0x40 */ U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    /* 0x50 */ U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    /* 0x60 */ U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    /* 0x70 */ U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    /* 0x80 */ U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    /* 0x90 */ U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    /* 0xA0 */ U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    /* 0xB0 */ U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    /* 0xC0 */ U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    /* 0xD0 */ U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    /* 0xE0 */ U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    /* 0xF0 */ U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The UTF-8 bytes of a code point below 0x10000 (every glyph above is one).
struct Utf8Glyph {
    char bytes[3];
    uint8_t size;
};

constexpr Utf8Glyph EncodeUtf8(char32_t c)
{
    if (c < 0x80) return {{static_cast<char>(c), 0, 0}, 1};
    if (c < 0x800) return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
    return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))},
            3};
}

constexpr std::array<Utf8Glyph, 256> cp437Utf8 = [] {
    std::array<Utf8Glyph, 256> table{};
    for (int code = 0; code < 256; ++code) table[static_cast<size_t>(code)] = EncodeUtf8(cp437Glyphs[code]);
    return table;
}();

static_assert([] {
    for (char32_t glyph : cp437Glyphs)
        if (glyph >= 0x10000) return false;
    return true;
}());

}  // namespace

std::string_view Cp437Utf8(uint8_t code)
{
    const Utf8Glyph& glyph = cp437Utf8[code];
    return {glyph.bytes, glyph.size};
}

char32_t Cp437Glyph(uint8_t code)
{
    return cp437Glyphs[code];
}

int Cp437Code(char32_t character)
{
    // from 1 up, so that the blank gives 32 and not the blank shown for 0
    for (int code = 1; code < 256; ++code)
        if (cp437Glyphs[code] == character) return code;
    return cp437NoCode;
}

}  // namespace brona::detail

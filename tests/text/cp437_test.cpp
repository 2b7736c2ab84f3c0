// Code page 437 glyphs, as the terminal and the headless transcript show them.
#include <clocale>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "text/cp437.h"

using namespace brona::detail;

namespace {

TEST(Cp437, EveryCodeComesBackFromItsGlyph)
{
    EXPECT_EQ(Cp437Glyph(0), U' ');
    EXPECT_EQ(Cp437Code(U' '), 32);  // not 0, which also shows blank
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<uint8_t>(code))), code) << "code " << code;
}

TEST(Cp437, GlyphsOfThePcConsole)
{
    // control codes, the house, the upper half: spot checks in every block of the page
    EXPECT_EQ(Cp437Glyph(0x01), U'☺');
    EXPECT_EQ(Cp437Glyph(0x1A), U'→');
    EXPECT_EQ(Cp437Glyph('A'), U'A');
    EXPECT_EQ(Cp437Glyph(0x7F), U'⌂');
    EXPECT_EQ(Cp437Glyph(0x80), U'Ç');
    EXPECT_EQ(Cp437Glyph(0x9E), U'₧');
    EXPECT_EQ(Cp437Glyph(0xB3), U'│');
    EXPECT_EQ(Cp437Glyph(0xC9), U'╔');
    EXPECT_EQ(Cp437Glyph(0xDB), U'█');
    EXPECT_EQ(Cp437Glyph(0xE3), U'π');
    EXPECT_EQ(Cp437Glyph(0xFE), U'■');
    EXPECT_EQ(Cp437Glyph(0xFF), U'\u00A0');
}

TEST(Cp437, EveryGlyphTakesOneColumn)
{
    // a glyph of two columns (or none) would shift the rest of its line on the terminal
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale on this host";
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(code)))), 1) << "code " << code;
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace

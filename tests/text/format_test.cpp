// The one field formatter: whole lines compared, overflow asterisks and both roundings at .5.
#include <gtest/gtest.h>

#include <string>

#include "record/plant.h"
#include "text/format.h"

using namespace brona::detail;

namespace {

std::string Line(const LineWriter&, const char* buffer)
{
    // A full line leaves no room for a terminator, so the length is passed; comparisons then cover
    // the trailing blanks too.
    std::string s(buffer, lineLength);
    return s;
}

std::string Padded(const std::string& s)
{
    // s must not be longer than lineLength: the unsigned subtraction would wrap to a huge count.
    return s + std::string(static_cast<size_t>(lineLength) - s.size(), ' ');
}

TEST(LineWriter, ComposesFieldsLeftToRightOnABlankLine)
{
    char buffer[lineLength];
    LineWriter w(buffer);
    w.Int(1, 3).Int(1000, 7).Real(2.0, 6, 2).Real(8000.0, 8, 0).Real(0.85, 7, 3).Text("  *").End();
    EXPECT_EQ(Line(w, buffer), Padded("  1   1000  2.00   8000.  0.850  *<"));
}

TEST(LineWriter, NumbersTooWideShowAsterisks)
{
    char buffer[lineLength];
    LineWriter w(buffer);
    // One asterisk each for 10 and -5, five for 123.45, which needs six columns; 99999 just fits
    // its five.
    w.Int(10, 1).Int(-5, 1).Real(123.45, 5, 2).Int(99999, 5).End();
    EXPECT_EQ(Line(w, buffer), Padded("*******99999<"));
}

TEST(LineWriter, RealsDropTheLeadingZeroOnlyWhenTheyMustAndRoundHalvesAway)
{
    char buffer[lineLength];
    LineWriter w(buffer);
    // 0.85 fits in 4 columns with its zero; -0.85 needs the zero's column for its sign
    w.Real(0.85f, 4, 2).Char('|').Real(-0.85f, 4, 2).Char('|').Real(0.125, 5, 2).Char('|').Real(2.5, 3, 0)
        .Char('|').Real(-0.04, 5, 1);
    // 0.125 and 2.5 are exact in binary, so they are true halves and go to 0.13 and 3.; -0.04
    // rounds to zero and loses its sign.
    EXPECT_EQ(Line(w, buffer), Padded("0.85|-.85| 0.13| 3.|  0.0"));
}

TEST(LineWriter, FieldsPastColumn80AreCut)
{
    char buffer[lineLength];
    LineWriter w(buffer);
    w.Blanks(78).Text("abc").End();
    // Columns 79 and 80 take "ab"; the "c" and the end marker are both dropped.
    EXPECT_EQ(Line(w, buffer), std::string(78, ' ') + "ab");
    EXPECT_EQ(w.Column(), 80);
}

TEST(LineWriter, LiteralLinesTakeMarkersTheirTextDoesNotUse)
{
    char buffer[lineLength];
    LineWriter(buffer).Literal().Text("a_\x01<").Field("\x02\0", 2).End();
    EXPECT_EQ(std::string(buffer, lineLength), Padded(std::string("_\x03\x04" "a_\x01<\x02 \x04")));
    LineWriter(buffer).Literal().Text("prompt_").End('_');
    EXPECT_EQ(std::string(buffer, lineLength), Padded("_\x01\x02prompt_\x01"));
}

TEST(Roundings, HalvesAwayFromZeroAgainstIntegerPartOfXPlusHalf)
{
    // The two differ only at negative halves: -2.5 gives -3 away from zero, but floor(-2.5 + 0.5)
    // = -2.
    struct {
        double x;
        int halfAway;
        int up;
    } cases[] = {
        {2.5, 3, 3}, {-2.5, -3, -2}, {2.4999, 2, 2}, {-0.5, -1, 0}, {250000.4, 250000, 250000},
        {250000.5, 250001, 250001}, {-1.7, -2, -1},
    };
    for (auto c : cases) {
        EXPECT_EQ(RoundHalfAway(c.x), c.halfAway) << c.x;
        EXPECT_EQ(RoundUp(c.x), c.up) << c.x;
    }
}

TEST(Roundings, SaturateInsteadOfOverflowing)
{
    EXPECT_EQ(RoundHalfAway(1e30), INT32_MAX);
    EXPECT_EQ(RoundHalfAway(-1e30), INT32_MIN);
    EXPECT_EQ(RoundUp(__builtin_inf()), INT32_MAX);
    EXPECT_EQ(RoundHalfAway(__builtin_nan("")), 0);
    // Saturates twice: 1e10 to INT32_MAX, then that to INT16_MAX.
    EXPECT_EQ(SaturateInt16(RoundHalfAway(1e10)), INT16_MAX);
    EXPECT_EQ(SaturateInt16(RoundHalfAway(-40000)), INT16_MIN);
    EXPECT_EQ(SaturateInt16(1234), 1234);
}

}  // namespace

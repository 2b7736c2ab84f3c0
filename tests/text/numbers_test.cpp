// Answer lines as users type them and as plant files hold them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/numbers.h"

using namespace brona::detail;

namespace {

struct Parsed {
    std::vector<float> values;
    int position;
    int count;
    int error;
};

Parsed Parse(const std::string& text, int count, int slots = 10)
{
    std::vector<float> values(static_cast<size_t>(slots), -99.0f);
    int16_t position = -1;
    int16_t n = static_cast<int16_t>(count);
    int16_t error = -1;
    ParseNumbers(text.data(), static_cast<int>(text.size()), position, values.data(), n, error);
    int used = count < 0 ? -count : count;
    values.resize(static_cast<size_t>(used));
    return {values, position, n, error};
}

struct Case {
    const char* text;
    int count;
    std::vector<float> values;
    int error;
    int countOut;  // the count coming back (the number read when it went in negative)
    int position;  // characters consumed, or where reading stopped at an error
};

// The answer forms the parser reads: separators, repeats, exponents, signs and the error cases.
const Case cases[] = {
    {"1,,3", 3, {1, 0, 3}, 0, 3, 4},
    {"1 2 3", 3, {1, 2, 3}, 0, 3, 5},
    {"3*7", 4, {7, 7, 7, 0}, 0, 4, 3},
    {"3*7", -4, {7, 7, 7, 0}, 0, 3, 3},
    {",5", 2, {0, 5}, 0, 2, 2},
    {"5-3", 2, {5, -3}, 0, 2, 3},
    {"1.5E2", 1, {150}, 0, 1, 5},
    {"1E-2", 1, {0.01f}, 0, 1, 4},
    {"-2*5", 2, {0, 0}, 1, 2, 3},
    {"-2*5", 1, {-2}, 0, 1, 2},
    {"12 A", 2, {12, 0}, 1, 2, 3},
    {"12 A", 1, {12}, 0, 1, 2},
    {"5", 3, {5, 0, 0}, 0, 3, 1},
    {"5", -3, {5, 0, 0}, 0, 1, 1},
    {"   ", 3, {0, 0, 0}, 1, 3, 3},
    {"   ", -3, {0, 0, 0}, 1, 0, 3},
    {"1.2.3", 2, {1.2f, 0.3f}, 0, 2, 5},
    {"1E39", 1, {0}, 1, 1, 4},
    {"1E40", 1, {0}, 1, 1, 4},
    {"0.850.90", 2, {0.85f, 0.90f}, 0, 2, 8},
    {"2:3=4#5", 4, {2, 3, 4, 5}, 0, 4, 7},
    {"+4 -4", 2, {4, -4}, 0, 2, 5},
    {"1D2 2d1", 2, {100, 20}, 0, 2, 7},
    {"1000 500 <design loads [MW]", 2, {1000, 500}, 0, 2, 8},
    {"2*3*4", 3, {3, 3, 0}, 1, 3, 4},
    {"0*5", 2, {0, 0}, 1, 2, 2},
    // until the first mantissa digit a sign, a separator and blanks come in any order
    {"-:5", 1, {-5}, 0, 1, 3},
    {"1 - ,5", 2, {1, -5}, 0, 2, 6},
    {". 5", 1, {0.5f}, 0, 1, 3},
    {"+-5", 2, {0, 0}, 1, 2, 1},
    {"1::2", 2, {1, 0}, 1, 2, 2},
    // leading zeros of the exponent: it is the value that is limited, not the digits
    {"1E0038", 1, {1e38f}, 0, 1, 6},
    {"2E004", 1, {20000}, 0, 1, 5},
    {"1E0039", 1, {0}, 1, 1, 6},
    // the repeat count is the integer part, which stops growing once it is above 10
    {"111*2", -12, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, 0, 11, 5},
    {"2.9*4", 3, {4, 4, 0}, 0, 3, 5},
    // a point behind the exponent letter is the number's one point: the digits after it go on into
    // the exponent, so a mistyped number stays one number (which ranges then refuse)
    {"1E2.5", 2, {1e25f, 0}, 0, 2, 5},
    {"9E-1.5", 2, {9e-15f, 0}, 0, 2, 6},
    {"1E2.5.3", 2, {1e25f, 0.3f}, 0, 2, 7},
    {"1E3.9", 1, {0}, 1, 1, 5},
};

TEST(ParseNumbers, DocumentedFormsAndErrors)
{
    for (const Case& c : cases) {
        Parsed p = Parse(c.text, c.count, static_cast<int>(c.values.size()));
        SCOPED_TRACE(std::string("text \"") + c.text + "\" count " + std::to_string(c.count));
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.count, c.countOut);
        EXPECT_EQ(p.position, c.position);
        ASSERT_EQ(p.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(p.values[i], c.values[i]) << "slot " << i + 1;
    }
}

TEST(ParseNumbers, SinglePrecisionStepByStep)
{
    // each step is rounded to float, so the fraction carries the float error of 0.9
    EXPECT_EQ(Parse(".90", 1).values[0], 0.90000004f);
    EXPECT_NE(Parse(".90", 1).values[0], 0.9f);
    // 1E38 is ten multiplications in float, not the nearest float to 10^38
    float big = 1.0f;
    for (int i = 0; i < 38; ++i) big *= 10.0f;
    EXPECT_EQ(Parse("1E38", 1).values[0], big);
    EXPECT_EQ(Parse("1E38", 1).error, 0);
}

TEST(ParseNumbers, CountZeroAndEmptyTextAreErrors)
{
    EXPECT_EQ(Parse("5", 0).error, 1);
    Parsed empty = Parse("", -2);
    EXPECT_EQ(empty.error, 1);
    EXPECT_EQ(empty.count, 0);
}

TEST(ParseNumbers, HugeNumbersOverflowToInfinityWithoutFault)
{
    std::string nines(80, '9');
    Parsed p = Parse(nines, 1);
    EXPECT_EQ(p.error, 0);
    EXPECT_TRUE(p.values[0] > 3e38f);
}

}  // namespace

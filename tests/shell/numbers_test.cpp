// Answer lines as users type them and as plant files hold them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/numbers.h"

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
};

// The documented answer forms: separators, repeats, exponents, signs and the error cases.
const Case cases[] = {
    {"1,,3", 3, {1, 0, 3}, 0, 3},
    {"1 2 3", 3, {1, 2, 3}, 0, 3},
    {"3*7", 4, {7, 7, 7, 0}, 0, 4},
    {"3*7", -4, {7, 7, 7, 0}, 0, 3},
    {",5", 2, {0, 5}, 0, 2},
    {"5-3", 2, {5, -3}, 0, 2},
    {"1.5E2", 1, {150}, 0, 1},
    {"1E-2", 1, {0.01f}, 0, 1},
    {"-2*5", 2, {0, 0}, 1, 2},
    {"-2*5", 1, {-2}, 0, 1},
    {"12 A", 2, {12, 0}, 1, 2},
    {"12 A", 1, {12}, 0, 1},
    {"5", 3, {5, 0, 0}, 0, 3},
    {"5", -3, {5, 0, 0}, 0, 1},
    {"   ", 3, {0, 0, 0}, 1, 3},
    {"   ", -3, {0, 0, 0}, 1, 0},
    {"1.2.3", 2, {1.2f, 0.3f}, 0, 2},
    {"1E39", 1, {0}, 1, 1},
    {"1E40", 1, {0}, 1, 1},
    {"0.850.90", 2, {0.85f, 0.90f}, 0, 2},
    {"2:3=4#5", 4, {2, 3, 4, 5}, 0, 4},
    {"+4 -4", 2, {4, -4}, 0, 2},
    {"1D2 2d1", 2, {100, 20}, 0, 2},
    {"1000 500 <design loads [MW]", 2, {1000, 500}, 0, 2},
    {"2*3*4", 3, {3, 3, 0}, 1, 3},
    {"0*5", 2, {0, 0}, 1, 2},
};

TEST(ParseNumbers, DocumentedFormsAndErrors)
{
    for (const Case& c : cases) {
        Parsed p = Parse(c.text, c.count);
        SCOPED_TRACE(std::string("text \"") + c.text + "\" count " + std::to_string(c.count));
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.count, c.countOut);
        ASSERT_EQ(p.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(p.values[i], c.values[i]) << "slot " << i + 1;
    }
}

TEST(ParseNumbers, PositionTellsWhatWasConsumed)
{
    EXPECT_EQ(Parse("1 2 3", 3).position, 5);
    EXPECT_EQ(Parse("12 A", 1).position, 2);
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

// Reading UTF-8 one character at a time, and cutting a long text at a whole character.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf8.h"

using namespace brona::detail;

namespace {

struct Utf8Case {
    std::string_view bytes;
    bool wellFormed;
    char32_t character;  // when well-formed
    size_t next;         // where the reading stands after it
};

constexpr Utf8Case utf8Cases[] = {
    {"A", true, U'A', 1},
    {"\xC3\xA9", true, U'é', 2},
    {"\xE2\x82\xA7", true, U'₧', 3},
    {"\xF0\x9F\x98\x80", true, U'\U0001F600', 4},
    {"\x80", false, 0, 1},              // a continuation byte with no lead
    {"\xC3", false, 0, 1},              // the text ends inside the character
    {"\xC3\x41", false, 0, 1},          // a lead byte followed by a character
    {"\xC0\xAF", false, 0, 1},          // overlong '/'
    {"\xE0\x80\xAF", false, 0, 1},      // overlong '/' in three bytes
    {"\xED\xA0\x80", false, 0, 1},      // a surrogate
    {"\xF4\x90\x80\x80", false, 0, 1},  // above U+10FFFF
    {"\xFF", false, 0, 1},              // no lead byte at all
};

TEST(Utf8, WellFormedCharactersAndEveryKindOfFault)
{
    for (const Utf8Case& tested : utf8Cases) {
        size_t i = 0;
        char32_t c = 0;
        EXPECT_EQ(NextUtf8(tested.bytes, i, c), tested.wellFormed) << testing::PrintToString(std::string(tested.bytes));
        EXPECT_EQ(i, tested.next) << testing::PrintToString(std::string(tested.bytes));
        if (tested.wellFormed) {
            EXPECT_EQ(c, tested.character);
        }
    }
}

TEST(Utf8, ALongTextIsCutBeforeACharacterThatWouldNotFit)
{
    EXPECT_EQ(EchoedText("short", 10), "short");
    EXPECT_EQ(EchoedText("abcdefgh", 4), "abcd...");
    // "é" is two bytes: four bytes hold "aé" and one byte more, which is not cut into
    EXPECT_EQ(EchoedText("a\xC3\xA9\xC3\xA9z", 4), "a\xC3\xA9...");
    // a byte that starts no character counts as one
    EXPECT_EQ(EchoedText("\xFF\xFF\xFF\xFF\xFF", 3), "\xFF\xFF\xFF...");
}

}  // namespace

// The terminal's key table, checked without a terminal.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "shell/console.h"
#include "shell/terminal_keys.h"

using namespace brona::detail;

namespace {

// Matches the whole name, case included, and gives null when no row has it. The pointer is used
// after the call returns, so the table must outlive the call.
const TerminalKey* FindKey(const std::string& name)
{
    for (const TerminalKey& key : TerminalKeyTable())
        if (name == key.name) return &key;
    return nullptr;
}

// The codes of a PC keyboard: the character, or 128 plus the scan code.
struct ExpectedKey {
    const char* name;
    int code;
};

// Several names may share a code, as the three Enter rows do. F11 is 128 + 133 = 261, so a code
// does not fit in a byte.
constexpr ExpectedKey pcKeys[] = {
    {"Enter (CR)", 13},      {"Enter (LF)", 13}, {"Enter (keypad)", 13}, {"Backspace", 8},
    {"Backspace (DEL)", 8},  {"Backspace (^H)", 8}, {"Escape", 27},
    {"F1", 128 + 59},        {"F2", 128 + 60},   {"F3", 128 + 61},   {"F4", 128 + 62},
    {"F5", 128 + 63},        {"F6", 128 + 64},   {"F7", 128 + 65},   {"F8", 128 + 66},
    {"F9", 128 + 67},        {"F10", 128 + 68},  {"F11", 128 + 133}, {"F12", 128 + 134},
    {"Home", 128 + 71},      {"Up", 128 + 72},   {"PgUp", 128 + 73}, {"Left", 128 + 75},
    {"Right", 128 + 77},     {"End", 128 + 79},  {"Down", 128 + 80}, {"PgDn", 128 + 81},
    {"Insert", 128 + 82},    {"Delete", 128 + 83},
};

TEST(TerminalKeys, EveryPcKeyIsInTheTableWithItsCode)
{
    for (const ExpectedKey& expected : pcKeys) {
        const TerminalKey* key = FindKey(expected.name);
        // Ends the test at the first missing name, since the lines below dereference key.
        ASSERT_NE(key, nullptr) << expected.name;
        EXPECT_EQ(key->pcCode, expected.code) << expected.name;
        EXPECT_EQ(TerminalKeyCode(key->cursesKey), expected.code) << expected.name;
    }
    // the console's own names agree with the keyboard
    EXPECT_EQ(FindKey("Up")->pcCode, keyUp);
    // Needs no null check: the loop above has already asserted that this name is found.
    EXPECT_EQ(FindKey("Delete")->pcCode, keyDelete);
}

TEST(TerminalKeys, EveryRowIsReachedByTheLookup)
{
    // a key listed twice would hide its second row behind the first
    std::set<int> seen;
    for (const TerminalKey& key : TerminalKeyTable()) {
        EXPECT_TRUE(seen.insert(key.cursesKey).second) << key.name << " is listed twice";
        // A repeated row with the same code would pass here, so the set is needed too.
        EXPECT_EQ(TerminalKeyCode(key.cursesKey), key.pcCode) << key.name;
    }
}

TEST(TerminalKeys, CharactersGiveTheirOwnCode)
{
    // Stops at 126, because 127 is not itself but Backspace, as checked below.
    for (int c = ' '; c <= '~'; ++c) {
        EXPECT_EQ(TerminalKeyCode(c), c);
        EXPECT_EQ(TerminalCharCode(static_cast<char32_t>(c)), c);
    }
    EXPECT_EQ(TerminalKeyCode('\t'), 9);    // control keys as a PC gives them
    EXPECT_EQ(TerminalKeyCode(1), 1);       // Ctrl-A
    EXPECT_EQ(TerminalKeyCode(0), terminalKeyIgnored);
    EXPECT_EQ(TerminalCharCode(U'\r'), keyEnter);
    EXPECT_EQ(TerminalCharCode(127), keyBackspace);
}

TEST(TerminalKeys, TypedCharactersOfTheCodePageGiveTheirCode)
{
    // The expected numbers are positions in code page 437, not Unicode values: é is U+00E9 (233)
    // but 130 here.
    EXPECT_EQ(TerminalCharCode(U'é'), 130);
    EXPECT_EQ(TerminalCharCode(U'Ç'), 128);
    EXPECT_EQ(TerminalCharCode(U'ß'), 225);
    EXPECT_EQ(TerminalCharCode(U'°'), 248);
    EXPECT_EQ(TerminalCharCode(U'\u00A0'), 255);
    EXPECT_EQ(TerminalCharCode(U'☺'), 1);
    EXPECT_EQ(TerminalCharCode(U'€'), terminalKeyIgnored);
    // This is U+0133, whose low byte 0x33 is '3', so cutting the character to a byte would type a
    // digit.
    EXPECT_EQ(TerminalCharCode(U'ĳ'), terminalKeyIgnored);
}

}  // namespace

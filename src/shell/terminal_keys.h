// What the terminal backend shows for a cell and what it returns for a key, without ncurses, so
// that tests can check the tables and the headless transcript shows the same glyphs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "text/cp437.h"

namespace brona::detail {

// A key that gives no PC code (an unknown function key, a character outside code page 437).
constexpr int terminalKeyIgnored = cp437NoCode;

// One row of the key table: a key as ncurses reports it (its KEY_ code, or a plain character
// below 128) and the code the program receives.
struct TerminalKey {
    int cursesKey;
    int pcCode;
    const char* name;  // for tests and messages: "F1", "Up", "Enter (CR)"
};

// The key table (defined with the terminal backend, the only code that knows ncurses key codes).
std::span<const TerminalKey> TerminalKeyTable();

// The code of a key as wgetch reports it: a table row, else a character below 128 (printable
// characters and control characters give their own code); anything else terminalKeyIgnored.
int TerminalKeyCode(int cursesKey);

// The code of a typed character (get_wch): below 128 as TerminalKeyCode, otherwise its code page
// 437 code, or terminalKeyIgnored when code page 437 has no such glyph.
int TerminalCharCode(char32_t character);

}  // namespace brona::detail

// The 25 x 80 console model and the keyboard: every screen of the program is written through here.
//
// Text convention: a text ends at its stop marker ('_' by default; the cursor stays behind the
// last character written), at its new-line marker ('<' by default; the cursor moves to column 1 of
// the next line), at a NUL, or at the end of the view. A text that begins with '_' takes its second
// character as the stop marker and its third as the new-line marker, and starts with its fourth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brona::detail {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

struct Screen {
    uint8_t cells[screenRows][screenColumns];  // character codes; one attribute, light grey on black
    int row;                                   // cursor, 0-based
    int column;                                // cursor, 0-based
};

extern Screen screen;

// Key codes of keys without a character: 128 plus the PC keyboard scan code.
constexpr int keyEnter = 13;
constexpr int keyBackspace = 8;
constexpr int keyEscape = 27;
constexpr int keyExtended = 128;
constexpr int keyHome = keyExtended + 71;
constexpr int keyUp = keyExtended + 72;
constexpr int keyPageUp = keyExtended + 73;
constexpr int keyLeft = keyExtended + 75;
constexpr int keyRight = keyExtended + 77;
constexpr int keyEnd = keyExtended + 79;
constexpr int keyDown = keyExtended + 80;
constexpr int keyPageDown = keyExtended + 81;
constexpr int keyInsert = keyExtended + 82;
constexpr int keyDelete = keyExtended + 83;

// Screen
void ClearScreen();
void ClearLine();
void PutText(std::string_view text);
void PutLine(const char* line);   // the 80 characters of a composed line (lineBuffer, defaultLine)
void NewLine();                   // PutText("<")
// Each byte of line as itself (a NUL as a blank), as PutText shows a text of markers it does not
// hold, then a new line.
void PutLiteralLine(std::string_view line);
void TeletypeChar(int c);         // echo rules: CR, LF, BS and BEL interpreted
void TeletypeText(std::string_view text);

// Keyboard

// Thrown by a key read that finds the console's input ended (a key script ran out). Only RunProgram
// catches it, after the dialogs have unwound, and runs the exit sequence.
struct InputEnded {};

int GetKey();
int GetKeyEcho();
bool KeyPressed();
int ReadLine(char* buffer, int maxLength);
int ReadConsoleLine();
bool ConsoleInputEnded();  // a line read has met the end of the console's input
// Console lines taken as the keys typed up to Enter, without line editing (a key script: its bytes
// are the line, so a tab or a DEL is kept, not acted on).
void SetLiteralConsoleLines(bool literal);
void WaitToContinue();

// Other
void Tone(int frequency, int ticks);
void ErrorTone();  // Tone(32, 10), the one tone of the program
bool HasMathCoprocessor();
constexpr int commandWordLength = 12;  // characters kept of a command-line word
void CommandLineWord(int n, char* buffer);  // buffer: commandWordLength characters, blank-filled
void SetCommandLine(const std::string& text);  // the text after the program name, with its leading blank

// A test seam for the coprocessor question (the host always has floating point).
void SetCoprocessorForTest(bool present);

// The console start state (blank screen, cursor home, no line history); tests call it between cases.
void ResetConsole();

// Lines the exit sequence writes are kept so that the terminal can show them again after restoring.
// Recording starts before the printer destination is set at start-up, so that a refused spool file's
// message is kept too, and stops when the destination was accepted.
void BeginExitEcho();
void EndExitEcho();
bool EchoingExit();
const std::string& ExitEcho();

}  // namespace brona::detail

// The program's spine: title screen, error messages, the printer word and the exit sequence.
#pragma once

#include <string>

extern char printerTarget[12];  // the command-line word as typed; "PRN" when empty, "NUL" for "CON"

void ShowTitleScreen(bool printToo);
void ShowErrorMessage();
const char* ErrorMessageText(int code);  // the 60-character message of a code (code 3's for unknown)

// The one way out of the run: form feed if printing, spool closed, "Stop - Program terminated.".
[[noreturn]] void RunExitSequence();

// Thrown by RunExitSequence and caught by RunProgram, which returns the status: the program ends
// through its exit sequence from wherever a key read finds the end of input.
struct ProgramEnded {
    int status;
};

// The whole program on the active backend: start-up, main menu, exit. Returns the exit status.
int RunProgram(const std::string& commandLine);

// Start-up and main menu (brona_program): the menu dispatches to the plant and operations.
void MainMenu();

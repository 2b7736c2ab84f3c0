// The whole program: start-up, the main menu and the exit sequence.
#pragma once

#include <string>

namespace brona::detail {

// The whole program on the active backend: start-up, main menu, exit. Returns the exit status:
// 0, or 1 when the spool file named was refused or could not be written.
int RunProgram(const std::string& commandLine);

// The main menu loop; returns when Enter is pressed.
void MainMenu();

// The one way out of the run, run once by RunProgram: form feed if printing, spool closed and the
// destination back to the printer, "Stop - Program terminated.", the backend finished.
// Returns the exit status: 0, or 1 when the spool file could not be written.
int RunExitSequence();

// Every layer back to its start state: the plant record, the console, the printer (no job, no
// spool file, destination word blank), the plant file and the file dialogue. Tests, fuzz targets
// and benchmarks call it between cases; the caller installs its backend.
void ResetProgramForTest();

}  // namespace brona::detail

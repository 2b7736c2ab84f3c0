// Ending the run on Ctrl-C, SIGTERM or SIGHUP: the spool file is completed as the exit sequence
// completes it, the temporary file of a save in progress is removed, exit status 128 + signal.
#pragma once

namespace brona::detail {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, with every other signal blocked while it runs.
void InstallEndSignalHandler(void (*handler)(int));

// The handler of a run without a terminal to restore: CompleteFilesOnSignal, then exit 128 + signal.
void EndRunOnSignal(int signal);

// What every handler that ends the run does first; async-signal-safe.
void CompleteFilesOnSignal();

// The temporary file of a save: mkostemp on the pattern (which receives the name), with the end
// signals held, and remembered so that a signal ending the run removes it. The result of mkostemp.
int CreateSaveTemporary(char* pattern);
// The temporary file has been removed or renamed into place: a signal leaves it alone.
void ForgetSaveTemporary();

}  // namespace brona::detail

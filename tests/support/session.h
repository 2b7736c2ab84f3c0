// Test support: a fresh program state on the memory backend, screen text, temporary directories.
#pragma once

#include <memory>
#include <string>

#include "shell/backends.h"

using namespace brona::detail;

// Resets the plant record, the console and the printer, installs a memory backend with these keys
// ('\n' and '\r' are Enter) and captures what the printer (destination PRN) receives.
MemoryBackend& StartSession(const std::string& keys = "");

// The memory backend of the current session.
MemoryBackend& Memory();

// What the printer received in this session.
std::string& Printed();

// Runs the whole program with this command line (the text after the program name, without the
// leading blank) until the keys run out; returns the exit status.
int RunWholeProgram(const std::string& words = "");

// Line r (1-based) of the screen without trailing blanks; the whole screen joined with '\n'.
std::string ScreenLine(int row);
std::string ScreenText();

// The row (1-based) of the first screen line that contains text, 0 when none.
int FindOnScreen(const std::string& text);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A new empty directory that is the current directory for the object's life, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Path of a file in the source tree, e.g. SourcePath("examples/EXAMPLE.PCS").
std::string SourcePath(const std::string& relative);

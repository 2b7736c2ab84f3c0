// What the fuzz targets share: a scratch directory each input runs in, the captured printer, and a
// fresh program state for every input. Each target is its own program, so the state lives here.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program/program.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "shell/printer.h"

namespace fuzz_support {

using namespace brona::detail;

namespace fs = std::filesystem;

inline fs::path scratch;
inline int homeDirectory = -1;  // libFuzzer's own directory: corpus and crash files are relative to it
inline std::string printed;     // the printer is captured: no print job is ever started

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EmptyScratch()
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratch, ignored)) fs::remove_all(entry.path(), ignored);
}

inline void RemoveScratch()
{
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

// For LLVMFuzzerInitialize: a new scratch directory named from this mkdtemp pattern (XXXXXX last),
// removed at exit, and the directory to come back to after each input.
inline void MakeScratch(const char* name)
{
    std::string pattern = (fs::temp_directory_path() / name).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit(RemoveScratch);
    homeDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (homeDirectory < 0) std::abort();
}

// Enters the scratch directory with a fresh plant record, printer and console, no plant file open
// and the printer captured. The caller installs its backend.
inline void StartInput()
{
    fs::current_path(scratch);
    ResetProgramForTest();
    printed.clear();
    CapturePrinter(&printed);
}

// Undoes StartInput and the caller's backend: libFuzzer's directory again.
inline void EndInput()
{
    UseBackend(nullptr);
    CapturePrinter(nullptr);
    if (fchdir(homeDirectory) != 0) std::abort();
}

}  // namespace fuzz_support

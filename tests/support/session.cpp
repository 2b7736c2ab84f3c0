/*
 * Runs the interactive program inside the test process, with keys from memory and printer output
 * kept in a string. The backend and the printed text are shared by the whole file: StartSession
 * must come before Memory, and a reference to an earlier session's backend ends with the next
 * StartSession. The screen helpers read the program's global screen.
 */
#include "support/session.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "program/program.h"

using namespace brona::detail;


namespace {

std::unique_ptr<MemoryBackend> backend;
std::string printed;

}  // namespace

MemoryBackend& StartSession(const std::string& keys)
{
    ResetProgramForTest();
    printed.clear();
    CapturePrinter(&printed);
    backend = std::make_unique<MemoryBackend>(keys);
    // The program gets a bare pointer; the unique_ptr keeps ownership until the next session
    // replaces it.
    UseBackend(backend.get());
    return *backend;
}

MemoryBackend& Memory()
{
    return *backend;
}

std::string& Printed()
{
    return printed;
}

int RunWholeProgram(const std::string& words)
{
    return RunProgram(words.empty() ? std::string() : " " + words);
}

std::string ScreenLine(int row)
{
    std::string line(reinterpret_cast<const char*>(screen.cells[row - 1]), screenColumns);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string ScreenText()
{
    std::string text;
    for (int r = 1; r <= screenRows; ++r) text += ScreenLine(r) + (r < screenRows ? "\n" : "");
    return text;
}

int FindOnScreen(const std::string& text)
{
    for (int r = 1; r <= screenRows; ++r)
        if (ScreenLine(r).find(text) != std::string::npos) return r;
    return 0;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TempDir::TempDir()
{
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "brona-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs a writable buffer, and made
    // points into pattern.
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The process steps out of the directory before it is removed. The error_code forms keep the
    // destructor from throwing.
    std::filesystem::current_path(previous_, ignored);
    // A test may have taken away write permission on the directory; without it remove_all could
    // not delete the entries inside.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string SourcePath(const std::string& relative)
{
    return std::string(BRONA_SOURCE_DIR) + "/" + relative;
}

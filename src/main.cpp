// Program entry: chooses the backend, then runs the program.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/backends.h"
#include "shell/console.h"
#include "shell/end_signals.h"
#include "shell/standard_descriptors.h"
#include "program/program.h"

using namespace brona::detail;

namespace {

constexpr char versionText[] = "brona 2.5";

// Lines of at most 79 characters, so that the text fits an 80-column terminal.
constexpr char usageText[] =
    "usage: brona [DESTINATION]\n"
    "       brona -h | --help | --version\n"
    "\n"
    "Models the cooling system of a steam power plant: generating units with their\n"
    "condensers, mechanical and natural draft cooling towers, river cooling.\n"
    "\n"
    "DESTINATION chooses where printed output goes:\n"
    "  (none) or PRN   the default print queue (lp)\n"
    "  CON or NUL      nowhere\n"
    "  con             the screen\n"
    "  any other name  a new spool file of that name, upper-cased (an existing file\n"
    "                  is refused and left as it is)\n"
    "\n"
    "On a terminal the program runs in an 80 x 25 console; with standard input or\n"
    "output not a terminal it reads keys from standard input and writes a screen\n"
    "transcript to standard output.\n"
    "\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: 0; 1 when the spool file was refused or could not be written;\n"
    "128 + the signal after Ctrl-C, SIGTERM or SIGHUP.\n";

bool IsOption(const char* word, const char* option)
{
    return std::strcmp(word, option) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardDescriptors();
    // no destination word can begin with '-', which is no name character
    if (argc > 1 && (IsOption(argv[1], "--help") || IsOption(argv[1], "-h"))) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (argc > 1 && IsOption(argv[1], "--version")) {
        std::printf("%s\n", versionText);
        return 0;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += std::string(" ") + argv[i];

    // a file-size limit makes a write fail (error 4, a spool failure) instead of ending the run
    std::signal(SIGXFSZ, SIG_IGN);

    ResetConsole();
    Backend* backend = nullptr;
    if (isatty(0) && isatty(1)) backend = MakeTerminalBackend();
    if (backend == nullptr) {
        backend = MakeHeadlessBackend(0, 1);
        SetLiteralConsoleLines(true);  // a key script's line is its bytes up to the line end
        // a spool file is completed on every way the run can end
        InstallEndSignalHandler(EndRunOnSignal);
        // a reader that stops reading the transcript must not end the run before the spool file is done
        std::signal(SIGPIPE, SIG_IGN);
    }
    UseBackend(backend);
    return RunProgram(commandLine);
}

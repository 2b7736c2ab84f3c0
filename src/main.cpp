// Program entry: chooses the backend, then runs the program.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/backends.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "program/program.h"


namespace {

constexpr char versionText[] = "brona 2.5";

constexpr char usageText[] =
    "usage: brona [DESTINATION]\n"
    "\n"
    "Models the cooling system of a steam power plant: generating units with their\n"
    "condensers, mechanical and natural draft cooling towers, river cooling.\n"
    "\n"
    "DESTINATION chooses where printed output goes:\n"
    "  (none) or PRN   the default print queue (lp)\n"
    "  CON or NUL      nowhere\n"
    "  con             the screen\n"
    "  any other name  a new spool file of that name, upper-cased (never an existing file)\n"
    "\n"
    "On a terminal the program runs in an 80 x 25 console; with standard input or output\n"
    "not a terminal it reads keys from standard input and writes a screen transcript.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

void EndOnSignal(int signal)
{
    AbandonSpoolFile();
    std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", versionText);
        return 0;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += std::string(" ") + argv[i];

    ResetConsole();
    Backend* backend = nullptr;
    if (isatty(0) && isatty(1)) backend = MakeTerminalBackend();
    if (backend == nullptr) {
        backend = MakeHeadlessBackend(0, 1);
        SetLiteralConsoleLines(true);  // a key script's line is its bytes up to the line end
        // a spool file is completed on every way the run can end
        std::signal(SIGINT, EndOnSignal);
        std::signal(SIGTERM, EndOnSignal);
        std::signal(SIGHUP, EndOnSignal);
        // a reader that stops reading the transcript must not end the run before the spool file is done
        std::signal(SIGPIPE, SIG_IGN);
    }
    UseBackend(backend);
    return RunProgram(commandLine);
}

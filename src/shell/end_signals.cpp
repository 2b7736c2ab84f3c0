// The end of a run by a signal: what it must leave behind is what the exit sequence leaves.
#include "shell/end_signals.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "shell/printer.h"
#include "shell/signal_hold.h"

namespace brona::detail {

namespace {

constexpr size_t savePathSize = 4096;
char savePath[savePathSize];                // the save's temporary file, while saveKnown is set
volatile sig_atomic_t saveKnown = 0;

}  // namespace

void InstallEndSignalHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void EndRunOnSignal(int signal)
{
    CompleteFilesOnSignal();
    _exit(128 + signal);
}

void CompleteFilesOnSignal()
{
    if (saveKnown) unlink(savePath);
    AbandonSpoolFile();
}

int CreateSaveTemporary(char* pattern)
{
    EndSignalsHeld held;
    int fd = mkostemp(pattern, O_CLOEXEC);
    size_t length = std::strlen(pattern);
    if (fd >= 0 && length < savePathSize) {
        std::memcpy(savePath, pattern, length + 1);
        saveKnown = 1;
    }
    return fd;
}

void ForgetSaveTemporary()
{
    saveKnown = 0;
}

}  // namespace brona::detail

// Printer routing: one destination for the run, a 512-byte spool buffer, byte 26 at the end.
#include "shell/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "record/plant.h"
#include "shell/console.h"
#include "shell/program_plant.h"
#include "shell/signal_hold.h"
#include "text/text.h"

extern char** environ;

namespace brona::detail {

char printerTarget[commandWordLength];

namespace {

enum Mode { modeNone = 0, modePrinter = 1, modeScreen = 2, modeSpool = 3 };

constexpr int nameLimit = 128;       // characters of a destination name
constexpr int spoolBufferSize = 512;
constexpr char endOfFileByte = 26;

// A signal that ends the run completes the spool file from its handler (AbandonSpoolFile), so the
// handler must never meet a half-made change: mode, spoolFd and the block writes change only with
// the end signals held, and a byte is stored before the count that takes it in.
int mode = modePrinter;
std::string name;                    // as last set, upper-cased
int spoolFd = -1;
char buffer[spoolBufferSize];
volatile sig_atomic_t filled = 0;
bool spoolWriteFailed = false;       // a write or the close failed; nothing more is written

// The host printer: one lp job per run, fed through a pipe.
int jobFd = -1;
pid_t jobPid = -1;
bool jobFailed = false;
std::string* printerCapture = nullptr;

void StartPrintJob()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        jobFailed = true;
        return;
    }
    signal(SIGPIPE, SIG_IGN);  // a job that dies must not end the program
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "lp";
    char* argv[] = {program, nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (rc != 0) {
        close(pipeFds[1]);
        jobFailed = true;
        return;
    }
    fcntl(pipeFds[1], F_SETFD, FD_CLOEXEC);
    jobFd = pipeFds[1];
    jobPid = pid;
}

void EndPrintJob()
{
    if (jobFd >= 0) {
        close(jobFd);
        jobFd = -1;
        int status;
        waitpid(jobPid, &status, 0);
    }
    jobPid = -1;
}

void SendToPrinter(char c)
{
    if (printerCapture) {
        *printerCapture += c;
        return;
    }
    if (jobFd < 0 && !jobFailed) StartPrintJob();
    if (jobFd >= 0 && write(jobFd, &c, 1) != 1) {
        // the printer's status is not examined: characters are dropped from here on
        close(jobFd);
        jobFd = -1;
        jobFailed = true;
    }
}

// Writes the waiting bytes, all of them or up to a failure, after which nothing more is written,
// so that the file holds an exact beginning of the output. Async-signal-safe: only write.
void FlushSpool()
{
    if (spoolFd >= 0 && !spoolWriteFailed) {
        size_t size = static_cast<size_t>(filled);
        size_t done = 0;
        while (done < size) {
            ssize_t n = write(spoolFd, buffer + done, size - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                spoolWriteFailed = true;
                break;
            }
        }
    }
    filled = 0;
}

// One byte into the spool buffer; a full buffer is written first. A signal handler that
// interrupts it sees the count before or after the byte, never a byte it has not taken.
void SpoolByte(char c)
{
    if (filled == spoolBufferSize) {
        EndSignalsHeld held;
        FlushSpool();
    }
    buffer[filled] = c;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    filled = filled + 1;
}

// Bytes into the spool buffer as SpoolByte takes them, a run at a time: a signal handler sees the
// count before or after each run, never bytes it has not taken.
void SpoolBytes(const char* bytes, size_t count)
{
    while (count > 0) {
        if (filled == spoolBufferSize) {
            EndSignalsHeld held;
            FlushSpool();
        }
        const size_t run = std::min(count, static_cast<size_t>(spoolBufferSize - filled));
        std::memcpy(buffer + filled, bytes, run);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        filled = filled + static_cast<sig_atomic_t>(run);
        bytes += run;
        count -= run;
    }
}

void CloseSpool()
{
    SpoolByte(endOfFileByte);
    FlushSpool();
    if (close(spoolFd) != 0) spoolWriteFailed = true;
    spoolFd = -1;
}

void ShowMessage(const std::string& text)
{
    TeletypeText(text);
    TeletypeText("\r\n");
}

bool AllowedInName(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '\\' || c == '.';
}

// Host path of a spool name: '\' is '/', and a leading drive letter means the current directory,
// so that its root folder is the current directory too (C:\OUT.LST is OUT.LST, not /OUT.LST).
std::string HostPath(const std::string& spoolName)
{
    std::string path = spoolName;
    if (path.size() >= 2 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':') {
        path.erase(0, 2);
        path.erase(0, path.find_first_not_of('\\'));
    }
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

int SetPrinterDestination(std::string_view newName)
{
    EndSignalsHeld held;
    if (mode == modeSpool) {
        ShowMessage("printer output terminated to: " + name);
        CloseSpool();
        if (spoolWriteFailed) ShowMessage("spool failure - unable to write file");
    }
    mode = modePrinter;

    std::string taken;
    for (char c : newName) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!AllowedInName(c)) break;
        if (static_cast<int>(taken.size()) == nameLimit) {
            ShowMessage("spool failure - syntax error");
            return 1;
        }
        taken += c;
    }
    name = taken;
    ShowMessage("printer output spooled to: " + name);

    if (name == "NUL") {
        mode = modeNone;
        return 0;
    }
    if (name == "PRN") return 0;
    if (name == "CON") {
        mode = modeScreen;
        return 0;
    }
    // a spool file must be new: an existing file is never opened, let alone written
    std::string path = HostPath(name);
    int fd = path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        ShowMessage("spool failure - unable to create/open new file");
        return 2;
    }
    spoolFd = fd;
    filled = 0;
    spoolWriteFailed = false;
    mode = modeSpool;
    return 0;
}

void PrintChar(char c)
{
    switch (mode) {
    case modeNone:
        break;
    case modePrinter:
        SendToPrinter(c);
        break;
    case modeScreen:
        TeletypeChar(static_cast<unsigned char>(c));
        break;
    case modeSpool:
        SpoolByte(c);
        break;
    }
}

void PrintText(std::string_view text)
{
    const auto [stop, newLine, start] = TakeMarkers(text);
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        if (c == stop || c == '\0') return;
        if (c == newLine) {
            PrintChar('\r');
            PrintChar('\n');
            return;
        }
        PrintChar(c);
    }
}

void PrintFormFeed()
{
    PrintChar('\f');
}

// The user's print setting while a scope forces another one; read by the signal path.
volatile sig_atomic_t forcedScopes = 0;
volatile sig_atomic_t chosenPrinting = 0;

ForcedPrintSetting::ForcedPrintSetting(bool printing) : chosen_(session.printResults)
{
    if (forcedScopes == 0) chosenPrinting = session.printResults;
    forcedScopes = forcedScopes + 1;
    session.printResults = printing;
}

ForcedPrintSetting::~ForcedPrintSetting()
{
    session.printResults = chosen_;
    forcedScopes = forcedScopes - 1;
}

void AbandonSpoolFile()
{
    EndSignalsHeld held;
    if (mode == modeSpool && spoolFd >= 0) {
        bool printing = forcedScopes > 0 ? chosenPrinting != 0 : session.printResults;
        if (printing) SpoolByte('\f');  // the exit sequence's form feed
        CloseSpool();
        mode = modeNone;
    }
}

bool SpoolWriteFailed()
{
    return spoolWriteFailed;
}

void FinishPrinting()
{
    EndPrintJob();
}

void CapturePrinter(std::string* sink)
{
    printerCapture = sink;
}

void ResetPrinterForTest()
{
    EndSignalsHeld held;
    if (spoolFd >= 0) close(spoolFd);
    spoolFd = -1;
    filled = 0;
    spoolWriteFailed = false;
    mode = modePrinter;
    name.clear();
    EndPrintJob();
    jobFailed = false;
}

void DisplayAndPrint(std::string_view text)
{
    PutText(text);
    if (session.printResults) PrintText(text);
}

void DisplayAndPrintLine(const char* line)
{
    DisplayAndPrint(std::string_view(line, lineLength));
}

void PrintLiteralLine(std::string_view line)
{
    constexpr size_t longest = lineLength;
    if (mode != modeSpool || line.size() > longest) {
        for (char c : line) PrintChar(c == '\0' ? ' ' : c);
        PrintChar('\r');
        PrintChar('\n');
        return;
    }
    // a spooled line goes into the buffer whole
    char bytes[longest + 2];
    std::memcpy(bytes, line.data(), line.size());
    for (void* nul = std::memchr(bytes, '\0', line.size()); nul != nullptr; nul = std::memchr(bytes, '\0', line.size()))
        *static_cast<char*>(nul) = ' ';
    bytes[line.size()] = '\r';
    bytes[line.size() + 1] = '\n';
    SpoolBytes(bytes, line.size() + 2);
}

// A sink's line is shown byte for byte, whatever markers it holds, up to the line length.
void DisplayAndPrintSink::Line(std::string_view text)
{
    text = text.substr(0, lineLength);
    PutLiteralLine(text);
    if (session.printResults) PrintLiteralLine(text);
}

void PrintSink::Line(std::string_view text)
{
    PrintLiteralLine(text.substr(0, lineLength));
}

}  // namespace brona::detail

// A signal that ends the run while the spool file is being written: whatever the moment, the file
// holds an exact beginning of the printed output, then the exit sequence's form feed and byte 26.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "record/plant.h"
#include "shell/end_signals.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

constexpr int lineCount = 12000;  // about 1 MB: some 2000 blocks of 512 bytes

// Numbered lines, each different, so that a repeated or a lost block shows.
std::vector<std::string> NumberedLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < lineCount; ++i) {
        std::string number = std::to_string(i);
        lines.push_back("line " + std::string(6 - number.size(), '0') + number + std::string(70, '.') + "<");
    }
    return lines;
}

// What the lines make in the spool file.
std::string Printed(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line.substr(0, line.size() - 1) + "\r\n";
    return bytes;
}

// In a forked child: prints the lines into SIG.LST with printing on and the program's handler
// installed, reports the start of the printing and then how long it took (microseconds) on the pipe,
// then waits for its signal.
[[noreturn]] void PrintUntilSignalled(const std::vector<std::string>& lines, int reportFd)
{
    session.printResults = true;
    if (SetPrinterDestination("SIG.LST") != 0) _exit(1);
    InstallEndSignalHandler(EndRunOnSignal);
    if (write(reportFd, "s", 1) != 1) _exit(1);
    auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) PrintText(line);
    // timed here, not by the parent, which a busy machine may wake only after both reports
    long long printing =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    if (write(reportFd, &printing, sizeof printing) != sizeof printing) _exit(1);
    for (;;) pause();
}

struct Trial {
    int status;          // 128 + signal when the handler ended the child
    long long printing;  // microseconds from the start of the printing to its end, -1 when signalled first
};

// One child, signalled `delay` after its printing began (or, with delay < 0, once it has printed).
Trial RunChild(const std::vector<std::string>& lines, int signal, std::chrono::microseconds delay)
{
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PrintUntilSignalled(lines, fds[1]);
    }
    close(fds[1]);
    char report;
    Trial trial{-1, -1};
    if (read(fds[0], &report, 1) == 1) {
        if (delay.count() >= 0) std::this_thread::sleep_for(delay);
        long long printing = 0;
        if (delay.count() < 0 && read(fds[0], &printing, sizeof printing) == sizeof printing)
            trial.printing = std::max(printing, 1LL);
        kill(child, signal);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    trial.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return trial;
}

TEST(PrinterSignals, ASignalAtAnyMomentLeavesAnExactBeginningOfTheOutput)
{
    StartSession();
    TempDir dir;
    const std::vector<std::string> lines = NumberedLines();
    const std::string full = Printed(lines);

    // once, to the end, to know how long the printing takes
    Trial whole = RunChild(lines, SIGTERM, std::chrono::microseconds(-1));
    ASSERT_EQ(whole.status, 128 + SIGTERM);
    ASSERT_GT(whole.printing, 0);
    ASSERT_EQ(ReadFileBytes("SIG.LST"), full + "\f\x1a");

    std::random_device seeds;
    unsigned seed = seeds();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, whole.printing);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int cut = 0;  // trials signalled while the printing went on
    for (int trial = 0; trial < 120; ++trial) {
        unlink("SIG.LST");
        int signal = signals[trial % 3];
        long long delay = moment(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial) + ", signal " +
                     std::to_string(signal) + " after " + std::to_string(delay) + " us");
        Trial t = RunChild(lines, signal, std::chrono::microseconds(delay));
        ASSERT_EQ(t.status, 128 + signal);
        std::string spool = ReadFileBytes("SIG.LST");
        ASSERT_GE(spool.size(), 2u);
        ASSERT_EQ(spool.substr(spool.size() - 2), "\f\x1a");
        size_t kept = spool.size() - 2;
        ASSERT_LE(kept, full.size());
        // compared by block, so that a failure names the first bad one
        for (size_t at = 0; at < kept; at += 512)
            ASSERT_EQ(spool.substr(at, std::min<size_t>(512, kept - at)), full.substr(at, std::min<size_t>(512, kept - at)))
                << "block at byte " << at << " of " << kept;
        if (kept < full.size()) ++cut;
    }
    EXPECT_GT(cut, 0) << "no signal came while the printing went on";
}

}  // namespace

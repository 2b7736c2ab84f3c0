// The real program run headless: keys from a pipe, the transcript on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/session.h"
#include "support/text.h"

extern char** environ;

namespace {

int RunBrona(const std::string& keys, const std::string& words, std::string& transcript)
{
    WriteFileBytes("keys.txt", keys);
    std::string command = std::string("'") + BRONA_BINARY + "' " + words + " < keys.txt > transcript.txt 2>&1";
    int status = std::system(command.c_str());
    transcript = ReadFileBytes("transcript.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program started on a key script in the current directory with its transcript read through
// a pipe (which no file-size limit touches). Every signal at its default action, as a shell
// leaves them; with a limit, no file the program writes can grow past that many bytes.
class Child {
public:
    Child(const std::string& keys, const std::string& word, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        WriteFileBytes("keys.txt", keys);
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int in = open("keys.txt", O_RDONLY);
            dup2(in, 0);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string program = BRONA_BINARY;
            std::vector<char*> argv{program.data()};
            std::string argument = word;
            if (!argument.empty()) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }

    ~Child()
    {
        if (out_ >= 0) close(out_);
    }

    pid_t pid() const { return pid_; }

    // Reads what the transcript holds so far, waiting at most this long for more.
    void Drain(int milliseconds = 0)
    {
        pollfd ready{out_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0) return;
        char chunk[4096];
        ssize_t n;
        while ((n = read(out_, chunk, sizeof chunk)) > 0) transcript.append(chunk, static_cast<size_t>(n));
        if (n == 0) ended_ = true;
    }

    // The exit status once the program has ended; minus the signal that killed it.
    int Wait()
    {
        while (!ended_) Drain(100);
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string transcript;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
};

void CopyExamples()
{
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"})
        WriteFileBytes(name, ReadFileBytes(SourcePath(std::string("examples/") + name)));
}

// The names in the current directory, hidden ones included, in name order.
std::string Entries()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += name + " ";
    return joined;
}

// The keyboard answers that describe the example plant, up to the last value.
constexpr char exampleAnswers[] =
    "EXAMPLE PLANT\n2\n1\nN1 2\n1000 500\n1200 600\n2 2.5\n5 5\n8000 8200\n.85 .85\n500000 250000\n"
    "70 70\n750000\n100\n75\n60\n50\n";

// Read EXAMPLE, turn printing on, list it, quit: about 700 bytes of printed output.
constexpr char printedListing[] = "11\n p3 \r";

TEST(Headless, TranscriptShowsEachWaitAndTheEndAndTheSpoolFileIsComplete)
{
    TempDir dir;
    std::string transcript;
    ASSERT_EQ(RunBrona("p\r", "x.lst", transcript), 0);
    const std::string menu = std::string(titleLine) + "\n" + creditLine + "\n" +
        "\n"
        "no system specified (select or define one)\n"
        "printer output spooled to: x.lst\n"
        "\n"
        " 1. read description of plant from a file\n"
        " 2. interactively describe/modify plant\n";
    const std::string prompt = "\nmake selection (or Enter to quit)\n";
    EXPECT_EQ(transcript,
              menu + " P. print results (select BEFORE anything you want printed)\n" + prompt + "\f\n" +
              menu + " P. do not print results\n" + prompt + "\f\n" +
              menu + " P. do not print results\n" + prompt +
              "printer output terminated to: X.LST\n"
              "printer output spooled to: PRN\n"
              "Stop - Program terminated.\n\f\n");
    EXPECT_EQ(ReadFileBytes("X.LST"), "\f\x1a");
}

TEST(Headless, EndOfInputRunsTheExitSequence)
{
    TempDir dir;
    std::string transcript;
    EXPECT_EQ(RunBrona("", "", transcript), 0);
    EXPECT_NE(transcript.find("Stop - Program terminated.\n\f\n"), std::string::npos);
    // a line feed alone is Enter too
    EXPECT_EQ(RunBrona("\n", "", transcript), 0);
    EXPECT_NE(transcript.find("Stop - Program terminated.\n\f\n"), std::string::npos);
}

TEST(Headless, AnAnswerLineIsTheBytesOfTheScript)
{
    // no line editing between the script and the answer: a tab stays in the line, where it is no
    // separator, and is not silently dropped to leave the answer 1
    TempDir dir;
    std::string transcript;
    ASSERT_EQ(RunBrona("2TITLE\n\t1\n \n", "", transcript), 0);
    EXPECT_NE(transcript.find("enter number of units (1-6) \u25cb1\n"), std::string::npos);  // the tab's glyph
    EXPECT_NE(transcript.find("error code:  1  read error or incorrect syntax"), std::string::npos);
}

TEST(Headless, AClosedTranscriptDoesNotStopTheRun)
{
    // standard output is a pipe nobody reads: the run still ends through its exit sequence
    TempDir dir;
    WriteFileBytes("keys.txt", "p\r");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "keys.txt", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = BRONA_BINARY;
    char word[] = "x.lst";
    char* argv[] = {program.data(), word, nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes("X.LST"), "\f\x1a");
}

TEST(Headless, HelpAndVersionDoNotStartTheConsole)
{
    TempDir dir;
    std::string out;
    EXPECT_EQ(RunBrona("", "--help", out), 0);
    EXPECT_NE(out.find("usage: brona [DESTINATION]"), std::string::npos);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    std::string shortOption;
    EXPECT_EQ(RunBrona("", "-h", shortOption), 0);
    EXPECT_EQ(shortOption, out);
    EXPECT_EQ(RunBrona("", "--version", out), 0);
    EXPECT_EQ(out, "brona 2.5\n");
    EXPECT_EQ(Entries(), "keys.txt transcript.txt ");
}

TEST(Headless, ARefusedSpoolFileEndsWithStatusOne)
{
    // the screens are those of a normal end; only the status tells a script that nothing ran
    TempDir dir;
    WriteFileBytes("OLD.LST", "keep");
    std::string out;
    EXPECT_EQ(RunBrona("p\r", "old.lst", out), 1);
    EXPECT_EQ(out,
              "BRONA/V2.5: cooling system of a steam power plant: units, condensers, towers\n"
              "written and maintained by the BRONA developers\n"
              "\n"
              "no system specified (select or define one)\n"
              "printer output spooled to: OLD.LST\n"
              "spool failure - unable to create/open new file\n"
              "printer output spooled to: PRN\n"
              "Stop - Program terminated.\n\f\n");
    EXPECT_EQ(ReadFileBytes("OLD.LST"), "keep");
}

TEST(Headless, OddCommandLineWordsEndCleanly)
{
    TempDir dir;
    std::string out;
    // a hyphen cuts the name to nothing, which cannot be created
    EXPECT_EQ(RunBrona("\r", "-", out), 1);
    EXPECT_NE(out.find("spool failure - unable to create/open new file"), std::string::npos);
    // only the first 12 characters of the word count
    EXPECT_EQ(RunBrona("\r", std::string(200, 'a'), out), 0);
    EXPECT_EQ(ReadFileBytes(std::string(12, 'A')), "\x1a");
    EXPECT_EQ(RunBrona("\r", ".", out), 1);
    EXPECT_NE(out.find("spool failure - unable to create/open new file"), std::string::npos);
    // a backslash is a folder separator: ..\x spools to X in the parent folder, here the test's
    // own, and is refused once that file is there
    std::filesystem::create_directory("sub");
    std::filesystem::current_path("sub");
    EXPECT_EQ(RunBrona("\r", "'..\\x'", out), 0);
    EXPECT_EQ(ReadFileBytes("../X"), "\x1a");
    EXPECT_EQ(RunBrona("\r", "'..\\x'", out), 1);
    EXPECT_NE(out.find("spool failure - unable to create/open new file"), std::string::npos);
}

TEST(Headless, ClosedStandardDescriptorsAreNotTakenByTheSpoolFile)
{
    // a closed standard output would make the spool file descriptor 1, and the transcript its content
    for (const char* redirection : {">&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(redirection);
        TempDir dir;
        WriteFileBytes("keys.txt", "p\r");
        std::string command = std::string("'") + BRONA_BINARY + "' x.lst < keys.txt " + redirection;
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // without keys the run ends at once, so printing was never turned on
        EXPECT_EQ(ReadFileBytes("X.LST"), std::string(redirection).find("<&-") == 0 ? "\x1a" : "\f\x1a");
    }
}

TEST(Headless, NoControlByteOfATitleReachesTheTranscript)
{
    // an escape sequence that would clear a terminal and set its window title, a bell, the 8-bit CSI
    TempDir dir;
    std::string out;
    RunBrona("2\x1b[2J\x1b]0;x\x07\x9b\n", "", out);
    EXPECT_NE(out.find("\n\u2190[2J\u2190]0;x\u2022\u00a2\n"), std::string::npos) << out;
    for (char c : out)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\n' || c == '\f') << "byte " << int(c);
}

TEST(Headless, AFileSizeLimitIsAWriteErrorAndTheRunGoesOn)
{
    // a save past the limit fails with error 4 and leaves nothing behind; the spool file is completed
    TempDir dir;
    Child child(std::string("2") + exampleAnswers + "YNEW\n \r", "x.lst", 600);
    EXPECT_EQ(child.Wait(), 0) << child.transcript;
    EXPECT_NE(child.transcript.find("error code:  4  file write error - plant description not saved\n"),
              std::string::npos);
    EXPECT_NE(child.transcript.find("Stop - Program terminated.\n\f\n"), std::string::npos);
    EXPECT_EQ(Entries(), "X.LST keys.txt ");
    EXPECT_EQ(ReadFileBytes("X.LST"), "\x1a");
}

TEST(Headless, ASpoolFileThatCannotBeWrittenIsReportedAndEndsWithStatusOne)
{
    TempDir dir;
    CopyExamples();
    Child whole(printedListing, "whole.lst");
    ASSERT_EQ(whole.Wait(), 0);
    std::string full = ReadFileBytes("WHOLE.LST");
    ASSERT_GT(full.size(), 650u);

    Child cut(printedListing, "cut.lst", 600);  // the second block is cut short, as on a full disk
    EXPECT_EQ(cut.Wait(), 1);
    EXPECT_NE(cut.transcript.find("printer output terminated to: CUT.LST\n"
                                  "spool failure - unable to write file\n"
                                  "printer output spooled to: PRN\n"
                                  "Stop - Program terminated.\n"),
              std::string::npos)
        << cut.transcript;
    EXPECT_EQ(ReadFileBytes("CUT.LST"), full.substr(0, 600));
}

TEST(Headless, ASignalCompletesTheSpoolFileAsTheExitSequenceDoes)
{
    // a long printing run (read EXAMPLE, ten ranges of cases) signalled while the range of cases
    // forces the other print setting (its table pass with printing on, its report pass with printing
    // off): what was printed so far, the exit sequence's form feed when the user turned printing on,
    // byte 26
    TempDir dir;
    CopyExamples();
    for (bool printing : {true, false}) {
        SCOPED_TRACE(printing);
        std::string keys = printing ? "11\n p" : "11\n ";
        for (int i = 0; i < 10; ++i) keys += "5 ";
        keys += "\r";
        unlink("WHOLE.LST");
        Child whole(keys, "whole.lst");
        ASSERT_EQ(whole.Wait(), 0);
        std::string full = ReadFileBytes("WHOLE.LST");
        const std::string end = printing ? "\f\x1a" : "\x1a";
        ASSERT_EQ(full.substr(full.size() - end.size()), end);

        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(signal);
            unlink("SIG.LST");
            Child child(keys, "sig.lst");
            const std::string mark = printing ? "Tr Tdb Twb" : "Triver=";
            for (int wait = 0; wait < 10000; ++wait) {
                child.Drain();
                if (ReadFileBytes("SIG.LST").find(mark) != std::string::npos) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            kill(child.pid(), signal);
            EXPECT_EQ(child.Wait(), 128 + signal);
            std::string spool = ReadFileBytes("SIG.LST");
            ASSERT_GE(spool.size(), 512u + end.size());
            EXPECT_EQ(spool.substr(spool.size() - end.size()), end);
            EXPECT_LT(spool.size(), full.size()) << "the run was over before the signal";
            size_t kept = spool.size() - end.size();
            EXPECT_EQ(spool.substr(0, kept), full.substr(0, kept));
        }
    }
}

TEST(Headless, PrintedOutputIsOnePrintJobOfTheDefaultQueue)
{
    // a fake lp first on PATH: it receives exactly what a spool file receives, byte 26 aside; an
    // lp that fails drops the printed output without a word
    TempDir dir;
    CopyExamples();
    std::filesystem::create_directory("bin");
    std::string spooled;
    ASSERT_EQ(RunBrona(printedListing, "spool.lst", spooled), 0);
    std::string expected = ReadFileBytes("SPOOL.LST");
    expected.pop_back();

    struct {
        const char* script;
        const char* printed;
    } printers[] = {
        {"#!/bin/sh\n[ $# -eq 0 ] && exec cat > \"$(dirname \"$0\")/../printed\"\n", nullptr},
        {"#!/bin/sh\nexit 1\n", ""},
    };
    for (auto p : printers) {
        SCOPED_TRACE(p.script);
        unlink("printed");
        WriteFileBytes("bin/lp", p.script);
        chmod("bin/lp", 0755);
        WriteFileBytes("keys.txt", printedListing);
        std::string command = "PATH=\"$PWD/bin:$PATH\" '" + std::string(BRONA_BINARY) + "' < keys.txt > transcript.txt 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadFileBytes("printed"), p.printed ? p.printed : expected);
        std::string transcript = ReadFileBytes("transcript.txt");
        EXPECT_EQ(transcript.find("spool"), transcript.find("spool printer output to file use"));
        EXPECT_TRUE(transcript.ends_with("make selection (or Enter to quit)\nStop - Program terminated.\n\f\n"));
    }
}

}  // namespace

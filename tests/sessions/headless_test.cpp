// The real program run headless: keys from a pipe, the transcript on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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
    EXPECT_NE(transcript.find("enter number of units (1-6) \t1\n"), std::string::npos);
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
    EXPECT_EQ(RunBrona("", "--version", out), 0);
    EXPECT_EQ(out, "brona 2.5\n");
}

TEST(Headless, OddCommandLineWordsEndCleanly)
{
    TempDir dir;
    std::string out;
    // a hyphen cuts the name to nothing, which cannot be created
    EXPECT_EQ(RunBrona("\r", "-", out), 0);
    EXPECT_NE(out.find("spool failure - unable to create/open new file"), std::string::npos);
    // only the first 12 characters of the word count
    EXPECT_EQ(RunBrona("\r", std::string(200, 'a'), out), 0);
    EXPECT_EQ(ReadFileBytes(std::string(12, 'A')), "\x1a");
    EXPECT_EQ(RunBrona("\r", "'..\\x'", out), 0);
    EXPECT_EQ(RunBrona("\r", ".", out), 0);
    EXPECT_NE(out.find("spool failure - unable to create/open new file"), std::string::npos);
}

}  // namespace

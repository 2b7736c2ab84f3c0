// The batch tool at the edges of its host: closed descriptors, file-size limits, cases that fail,
// case lists that arrive slowly, terminals, outputs that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/terminal_text.h"
#include "support/batch_run.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

class BatchEdges : public ::testing::Test {
protected:
    BatchEdges()
    {
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) fs::copy_file(SourcePath(std::string("examples/") + name), name);
    }
    TempDir dir;
};

// The files of the current folder other than the example plants.
std::vector<std::string> Left()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "EXAMPLE.PCS" && name != "SIXBYSIX.PCS") names.push_back(name);
    }
    return names;
}

std::string RiverList(int rows)
{
    std::string list = "river\n";
    for (int i = 0; i < rows; ++i) list += std::to_string(40 + i % 50) + "\n";
    return list;
}

// Becomes brona-batch with these words.
[[noreturn]] void ExecBatch(const std::vector<std::string>& words)
{
    std::vector<std::string> argv = {BRONA_BATCH_BINARY};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> args;
    for (std::string& w : argv) args.push_back(w.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// brona-batch as a child with its standard descriptors as given (-1: left as the test has it)
// and every signal at its default action; the pid.
pid_t Start(const std::vector<std::string>& words, int in, int out, int err, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    close_range(3, ~0U, 0);  // the test's other pipe ends would keep the child's input open
    const rlimit limit = {fileSizeLimit, fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    ExecBatch(words);
}

int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit status, or -1 (the child killed) when it has not ended within the deadline.
int WaitWithin(pid_t pid, int seconds)
{
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    Wait(pid);
    return -1;
}

// All of a descriptor until its end.
std::string Drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// A line of standard output, read through a pipe within a generous deadline (a run that hangs
// fails the test instead of stalling the suite); empty when none came.
std::string ReadLineWithin(int fd, int seconds)
{
    std::string line;
    char c;
    for (int waited = 0; waited < seconds * 10;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) == 0) {
            ++waited;
            continue;
        }
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

TEST_F(BatchEdges, ClosedStandardOutputLosesNoOutputFile)
{
    WriteFileBytes("cases.csv", "river\n70\n");
    struct Case {
        std::vector<std::string> words;
        const char* file;
    };
    const Case cases[] = {{{"cases", "EXAMPLE.PCS", "cases.csv", "--output", "out.csv"}, "out.csv"},
                          {{"solve", "EXAMPLE.PCS", "--output", "out.txt"}, "out.txt"},
                          {{"convert", "EXAMPLE.PCS", "out.json"}, "out.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string command = Quoted(BRONA_BATCH_BINARY);
        for (const std::string& w : c.words) {
            command += ' ';
            command += Quoted(w);
        }
        command += " >&- 2> err.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes("err.txt");
        EXPECT_GT(ReadFileBytes(c.file).size(), 100u);
    }
}

// A file-size limit smaller than the output: the write error is reported, status 1, and neither
// the output nor its temporary file is left, into a named file and into a redirected output.
TEST_F(BatchEdges, AFileSizeLimitIsAWriteError)
{
    WriteFileBytes("long.csv", RiverList(200));
    struct Case {
        std::vector<std::string> words;
        bool redirected;  // standard output is the file out.txt
    };
    const Case cases[] = {{{"cases", "EXAMPLE.PCS", "long.csv", "--output", "out.txt", "--jobs", "1"}, false},
                          {{"cases", "EXAMPLE.PCS", "long.csv", "--output", "out.txt", "--jobs", "3"}, false},
                          {{"range", "SIXBYSIX.PCS", "--output", "out.txt"}, false},
                          {{"convert", "SIXBYSIX.PCS", "out.json"}, false},
                          {{"cases", "EXAMPLE.PCS", "long.csv", "--format", "json"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = c.redirected ? open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
        const int status = Wait(Start(c.words, -1, out, err, 3000));  // bytes: the plant files are smaller
        close(err);
        if (out >= 0) close(out);
        EXPECT_EQ(status, 1) << ReadFileBytes("err.txt");
        EXPECT_NE(ReadFileBytes("err.txt").find("File too large"), std::string::npos) << ReadFileBytes("err.txt");
        if (c.redirected) fs::remove("out.txt");
        fs::remove("err.txt");
        EXPECT_EQ(Left(), std::vector<std::string>{"long.csv"});
    }
}

// Text that is not UTF-8 (a label saved by another program) goes into JSON as U+FFFD and the
// cases after it are solved.
TEST_F(BatchEdges, TextThatIsNotUtf8IsReplacedInJson)
{
    const std::string list = "case,river\nD\xfc" "sseldorf,70\n\xff,71\nlast,72\n";
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "--output" : "standard output");
        std::vector<std::string> words = {"cases", "EXAMPLE.PCS", "-", "--format", "json"};
        if (toFile) words.insert(words.end(), {"--output", "out.json"});
        const BatchRun run = Batch(words, list);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto j = nlohmann::json::parse(toFile ? ReadFileBytes("out.json") : run.out);
        ASSERT_EQ(j["cases"].size(), 3u);
        EXPECT_EQ(j["cases"][0]["case"], "D\uFFFDsseldorf");
        EXPECT_EQ(j["cases"][1]["case"], "\uFFFD");
        EXPECT_EQ(j["cases"][2]["error_code"], 0);
        fs::remove("out.json");
        EXPECT_TRUE(Left().empty());
    }
}

// A case list from a pipe is read as it comes: a bad header is refused while the writer is still
// there, and each row's record comes out before the list ends, with workers and without.
TEST_F(BatchEdges, ACaseListFromAPipeIsReadAsItComes)
{
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        const int err = open("/dev/null", O_WRONLY);
        pid_t pid = Start({"cases", "EXAMPLE.PCS", "-", "--jobs", jobs}, in[0], out[1], err);
        close(in[0]);
        close(out[1]);
        ASSERT_EQ(write(in[1], "case,river\nfirst,70\n", 20), 20);
        EXPECT_EQ(ReadLineWithin(out[0], 30).rfind("row,case,in_river,", 0), 0u);
        EXPECT_EQ(ReadLineWithin(out[0], 30).rfind("2,first,70,0,", 0), 0u);
        ASSERT_EQ(write(in[1], "second,71\n", 10), 10);
        EXPECT_EQ(ReadLineWithin(out[0], 30).rfind("3,second,71,0,", 0), 0u);
        close(in[1]);
        EXPECT_EQ(Drain(out[0]), "");
        close(out[0]);
        EXPECT_EQ(WaitWithin(pid, 30), 0);

        ASSERT_EQ(pipe(in), 0);
        pid = Start({"cases", "EXAMPLE.PCS", "-", "--jobs", jobs}, in[0], err, err);
        close(in[0]);
        ASSERT_EQ(write(in[1], "river,bogus\n70,1\n", 17), 17);
        EXPECT_EQ(WaitWithin(pid, 30), 2);  // the writer has not closed its end
        close(in[1]);
        close(err);
    }
}

// Output paths are checked before the first case is solved: a plot in a missing folder, or the
// plot named as the output, is refused (status 2) and no output is made.
TEST_F(BatchEdges, OutputPathsAreCheckedBeforeSolving)
{
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"cases", "EXAMPLE.PCS", "-", "--output", "out.csv", "--plot", "missing/p.svg"}, "missing/p.svg: "},
        {{"cases", "EXAMPLE.PCS", "-", "--output", "out.svg", "--plot", "./out.svg"}, "the same file as --output"},
        {{"range", "EXAMPLE.PCS", "--output", "out.csv", "--plot", "missing/p.svg"}, "missing/p.svg: "},
        {{"range", "EXAMPLE.PCS", "--output", "out.svg", "--plot", "out.svg"}, "the same file as --output"},
        {{"cases", "EXAMPLE.PCS", "-", "--output", "missing/out.csv"}, "missing/out.csv: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        const BatchRun run = Batch(c.words, RiverList(3));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(Left().empty()) << Left()[0];
    }
}

// An output that is one of the run's inputs, by any name or link, is refused with --force too, and
// the input is left as it was: before, cases in.csv -o in.csv -f replaced the list by its results.
TEST_F(BatchEdges, NoOutputReplacesAnInput)
{
    const std::string list = RiverList(2);
    WriteFileBytes("in.csv", list);
    fs::create_symlink("in.csv", "link.csv");
    fs::create_hard_link("in.csv", "hard.csv");
    WriteFileBytes("site.epw", "LOCATION,X\n");
    struct Case {
        std::vector<std::string> words;
        std::string message;  // after "brona-batch: "
    };
    const Case cases[] = {
        {{"cases", "EXAMPLE.PCS", "in.csv", "-o", "in.csv", "-f"},
         "--output in.csv: the same file as the case list (in.csv), which no output replaces"},
        {{"cases", "EXAMPLE.PCS", "in.csv", "-o", "link.csv", "-f"}, "--output link.csv: the same file as the case list"},
        {{"cases", "EXAMPLE.PCS", "in.csv", "-o", "./hard.csv", "-f"}, "--output ./hard.csv: the same file as the case list"},
        {{"cases", "EXAMPLE.PCS", "in.csv", "--summary-output", "in.csv", "-f"}, "--summary-output in.csv: the same file"},
        {{"cases", "EXAMPLE.PCS", "-", "-o", "in.csv", "-f"}, "the same file as the case list (standard input)"},
        {{"solve", "EXAMPLE.PCS", "-o", "EXAMPLE.PCS", "-f"}, "--output EXAMPLE.PCS: the same file as the plant"},
        {{"convert", "example.pcs", "EXAMPLE.PCS", "-f"}, "OUT EXAMPLE.PCS: the same file as IN (EXAMPLE.PCS)"},
        {{"weather", "site.epw", "--river", "60", "-o", "site.epw", "-f"}, "the same file as the weather file"},
        {{"weather", "site.epw", "--river-file", "in.csv", "-o", "in.csv", "-f"}, "the same file as the river file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string command = Quoted(BRONA_BATCH_BINARY);
        for (const std::string& w : c.words) {
            command += ' ';
            command += Quoted(w);
        }
        command += " < in.csv 2> err.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << ReadFileBytes("err.txt");
        EXPECT_NE(ReadFileBytes("err.txt").find(c.message), std::string::npos) << ReadFileBytes("err.txt");
        EXPECT_EQ(ReadFileBytes("in.csv"), list);
        EXPECT_EQ(ReadFileBytes("site.epw"), "LOCATION,X\n");
    }
    EXPECT_EQ(Left().size(), 5u);  // the inputs and err.txt, no temporary
}

// Every command reports a standard output it could not write: before, check > /dev/full answered 0.
TEST_F(BatchEdges, AFailedWriteToStandardOutputIsReported)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WriteFileBytes("in.csv", RiverList(2));
    for (const std::string& words : {std::string("check EXAMPLE.PCS"), std::string("solve EXAMPLE.PCS"),
                                     std::string("range EXAMPLE.PCS"), std::string("cases EXAMPLE.PCS in.csv"),
                                     std::string("--help"), std::string("--version"), std::string("check --help")}) {
        SCOPED_TRACE(words);
        const std::string command = Quoted(BRONA_BATCH_BINARY) + " " + words + " > /dev/full 2> err.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadFileBytes("err.txt");
        EXPECT_NE(ReadFileBytes("err.txt").find("brona-batch: standard output: "), std::string::npos)
            << ReadFileBytes("err.txt");
    }
}

// An output name of up to the 255 bytes a folder allows is written: before, its temporary name,
// 16 bytes longer, was refused from 240 bytes on. A 10 MB column name is echoed cut, not twice whole.
TEST_F(BatchEdges, LongNamesAreWrittenAndEchoedCut)
{
    for (const std::string& name : {std::string(251, 'a') + ".csv", std::string(240, 'b') + "." + std::string(14, 'x'),
                                    std::string(200, 'c') + ".svg"}) {
        SCOPED_TRACE(name.size());
        const std::vector<std::string> words = name.substr(name.size() - 4) == ".svg"
                                                   ? std::vector<std::string>{"range", "EXAMPLE.PCS", "-q", "--plot", name}
                                                   : std::vector<std::string>{"cases", "EXAMPLE.PCS", "-", "-q", "-o", name};
        const BatchRun run = Batch(words, RiverList(2));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(name));
        fs::remove(name);
    }
    EXPECT_TRUE(Left().empty());
    const std::string longName(10'000'000, 'k');
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-"}, "river," + longName + "\n70,1\n");
    EXPECT_EQ(run.status, 2);
    const std::string cut = std::string(60, 'k') + "...";
    EXPECT_EQ(run.err, "brona-batch: standard input: unknown column \"" + cut + "\"; to carry it through untouched: --keep " +
                           cut + "\n");
}

// A plant title holding an escape sequence and a bell: the program shows these bytes as glyphs,
// and so does every route of the batch tool to a terminal.
TEST_F(BatchEdges, NoControlByteOfATitleReachesATerminal)
{
    std::string plant = ReadFileBytes("EXAMPLE.PCS");
    plant.replace(plant.find("EXAMPLE PLANT"), 13, "\x1b[2J\x1b]0;x\x07" "TT\x9b");
    WriteFileBytes("E.PCS", plant);
    const std::string shown = "\u2190[2J\u2190]0;x\u2022TT\u00a2";
    EXPECT_EQ(ProgramTextForTerminal("\x1b[2J\x1b]0;x\x07" "TT\x9b\n"), shown + "\n");
    // data text: controls as glyphs, UTF-8 kept, C1 controls and stray bytes replaced
    EXPECT_EQ(DataTextForTerminal("a\x1b\tb\n\xc3\xbc\xc2\x9b\xff\x7f"), "a\u2190\tb\n\u00fc\uFFFD\uFFFD\u2302");
    // a surrogate, an overlong slash, a cut sequence: each byte replaced; the euro sign kept
    EXPECT_EQ(DataTextForTerminal("\xed\xa0\x80|\xc0\xaf|\xe2\x82|\xe2\x82\xac"),
              "\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD|\u20ac");

    const BatchRun check = Batch({"check", "E.PCS"});
    EXPECT_EQ(check.out, "ok: E.PCS: " + shown + " (2 units, 1 tower)\n");
    // a report into a file keeps the spool file's bytes
    EXPECT_NE(Batch({"solve", "E.PCS"}).out.find("\x1b[2J"), std::string::npos);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"solve", "E.PCS"}, {"solve", "E.PCS", "--format", "json"}, {"range", "E.PCS"}, {"check", "E.PCS"}}) {
        SCOPED_TRACE(words[0] + " " + words.back());
        int terminal = -1;
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) ExecBatch(words);
        ASSERT_GT(pid, 0);
        const std::string seen = Drain(terminal);  // ends with EIO when the child has gone
        close(terminal);
        EXPECT_EQ(Wait(pid), 0);
        EXPECT_GT(seen.size(), 20u);
        for (char c : seen) EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\n' || c == '\r') << int(c);
    }
}

// A NUL byte in a title or a name ends nothing: the rest of the line and of the message is there.
TEST_F(BatchEdges, MessagesKeepWhatFollowsANulByte)
{
    std::string plant = ReadFileBytes("EXAMPLE.PCS");
    plant.replace(plant.find("EXAMPLE"), 5, std::string("AB\0CD", 5));
    WriteFileBytes("N.PCS", plant);
    WriteFileBytes("nul.json", "{\"title\": \"X\", \"un\\u0000itz\": []}");
    const BatchRun check = Batch({"check", "N.PCS"});
    EXPECT_EQ(check.out, "ok: N.PCS: AB CDLE PLANT (2 units, 1 tower)\n");
    EXPECT_NE(Batch({"check", "nul.json"}).err.find("unknown key \"un itz\""), std::string::npos);
    const BatchRun header = Batch({"cases", "EXAMPLE.PCS", "-"}, std::string("ri\0ver\n70\n", 10));
    EXPECT_EQ(header.status, 2);
    EXPECT_NE(header.err.find("standard input, line 1: field 1 holds a NUL byte"), std::string::npos) << header.err;
}

}  // namespace

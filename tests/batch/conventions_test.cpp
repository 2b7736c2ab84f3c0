// The batch tool's command-line conventions: the format chosen by the output's extension, short
// options, --quiet, --jobs 0, what the range refuses, the count an interrupted run gives, plants
// found by any letter case, and --help and the man page naming every option.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <span>

#include "study/columns.h"
#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

// Runs the batch command in a scratch folder and judges it from outside, by exit status, the two
// output streams and the files it leaves or does not leave. Most tests go through Batch(), which
// hands back status, out and err together. The interrupt test starts the binary itself, because it
// needs a process id to signal while the run is still going, and passes environ on to it. The help
// tests take their expectations from the program's own help text and column tables, so a new
// option or column fails them until the documents name it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so files written by one are not there for the
// next.
class Conventions : public ::testing::Test {
protected:
    Conventions()
    {
        // dir is a member and so exists before this body runs; the relative target names depend on
        // that.
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) fs::copy_file(SourcePath(std::string("examples/") + name), name);
    }
    TempDir dir;
};

TEST_F(Conventions, TheOutputsExtensionChoosesTheFormatAndAContradictionIsRefused)
{
    const std::string list = "hours,river\n1,70\n2,75\n";
    WriteFileBytes("list.csv", list);
    struct Case {
        std::vector<std::string> words;
        std::string file;
        // An empty string doubles as the mark of a refused run, so a row that expects success must
        // give at least one byte.
        std::string starts;  // the file's first bytes; "" when the run is refused
    };
    const Case cases[] = {
        {{"solve", "EXAMPLE.PCS", "-o", "s.json"}, "s.json", "{\n  \"plant\""},
        {{"solve", "EXAMPLE.PCS", "-o", "s.csv"}, "s.csv", "error_code,"},
        {{"solve", "EXAMPLE.PCS", "-o", "s.txt"}, "s.txt", "BRONA/V2.5"},  // the report
        {{"solve", "EXAMPLE.PCS", "-o", "S.JSON"}, "S.JSON", "{"},
        {{"range", "EXAMPLE.PCS", "-o", "r.csv"}, "r.csv", "river_f,"},
        {{"range", "EXAMPLE.PCS", "-o", "r.json"}, "r.json", "{"},
        {{"cases", "EXAMPLE.PCS", "list.csv", "-o", "c.json"}, "c.json", "{\"plant\""},
        {{"cases", "EXAMPLE.PCS", "list.csv", "-o", "c.csv"}, "c.csv", "row,"},
        {{"cases", "EXAMPLE.PCS", "list.csv", "-o", "d.json", "--format", "json"}, "d.json", "{"},
        {{"cases", "EXAMPLE.PCS", "list.csv", "-o", "e.csv", "--format", "json"}, "e.csv", ""},
        {{"solve", "EXAMPLE.PCS", "-o", "f.csv", "--format", "report"}, "f.csv", ""},
        {{"range", "EXAMPLE.PCS", "-o", "g.json", "--format", "table"}, "g.json", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        const BatchRun run = Batch(c.words);
        if (c.starts.empty()) {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find("disagree"), std::string::npos) << run.err;
            // The refusal has to come before the output is opened, or an empty file would be left
            // behind.
            EXPECT_FALSE(fs::exists(c.file));
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            // Searching backwards from position 0 can match only at the start, so 0 means the file
            // begins with these bytes and npos means it does not.
            EXPECT_EQ(ReadFileBytes(c.file).rfind(c.starts, 0), 0u) << ReadFileBytes(c.file).substr(0, 40);
        }
    }
}

TEST_F(Conventions, ShortOptionsQuietAndAllCores)
{
    std::string list = "hours,river\n";
    for (int i = 0; i < 60; ++i) list += "1," + std::to_string(40 + i) + "\n";
    WriteFileBytes("list.csv", list);
    // The run with one job is the reference for the run on all cores below.
    const BatchRun loud = Batch({"cases", "SIXBYSIX.PCS", "list.csv", "--jobs", "1", "--output", "one.csv"});
    EXPECT_EQ(loud.status, 0);
    EXPECT_NE(loud.err.find("summary of 60 cases"), std::string::npos);
    // The output already exists here, so the next run has to replace it under -f; leftover old
    // bytes would fail the comparison with one.csv.
    WriteFileBytes("all.csv", "old");
    const BatchRun quiet = Batch({"cases", "SIXBYSIX.PCS", "list.csv", "-j", "0", "-o", "all.csv", "-f", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // Byte equality also proves that the number of jobs changes neither the order nor the content
    // of the records.
    EXPECT_EQ(ReadFileBytes("all.csv"), ReadFileBytes("one.csv"));
    // quiet keeps the message that explains a status
    const BatchRun refused = Batch({"cases", "EXAMPLE.PCS", "-", "-q"}, "river\nwarm\n");
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("1 of 1 cases failed"), std::string::npos);
    // all.csv exists by now, so -f is given to keep an existing target from being the reason for
    // the refusal.
    EXPECT_EQ(Batch({"convert", "EXAMPLE.PCS", "all.csv", "-f"}).status, 2);  // not a plant path
    EXPECT_EQ(Batch({"cases", "EXAMPLE.PCS", "list.csv", "-j", "-1"}).status, 2);
}

TEST_F(Conventions, TheRangeRefusesTheRiverAndTheAirItSetsItself)
{
    for (const char* set : {"river=70", "dry_bulb=80", "wet_bulb=70"}) {
        SCOPED_TRACE(set);
        const BatchRun run = Batch({"range", "EXAMPLE.PCS", "--set", set, "-o", "r.csv"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("the range of cases sets the river and derives the air"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("r.csv"));
    }
    // The counterpart to the loop: --set itself works with range, for an input that range does not
    // set.
    EXPECT_EQ(Batch({"range", "EXAMPLE.PCS", "--set", "u1_load=800"}).status, 0);
}

// Records written to standard output before a Ctrl-C or a SIGTERM are counted on standard error, so
// the reader knows the output is short; the count is of whole records.
TEST_F(Conventions, AnInterruptedRunSaysHowManyCasesItWroteToStandardOutput)
{
    std::string list = "river\n";
    // The river cycles through 40 to 89; the number of rows is what keeps the run busy until the
    // signal arrives.
    for (int i = 0; i < 40000; ++i) list += std::to_string(40 + i % 50) + "\n";
    WriteFileBytes("long.csv", list);
    const std::string binary = BRONA_BATCH_BINARY;
    std::vector<std::string> words = {binary, "cases", "SIXBYSIX.PCS", "long.csv", "--jobs", "2"};
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "out.csv", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits until 100 lines are out, so that the signal lands among the records; 500 sleeps of 10
    // ms bound the wait to about 5 seconds.
    for (int i = 0; i < 500 && Lines(ReadFileBytes("out.csv")).size() < 100; ++i) usleep(10000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // The tool must catch the signal and exit by itself with 130 (128 + 2); a process killed by
    // SIGINT would fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT);
    const std::string out = ReadFileBytes("out.csv");
    // Stops here on an empty file, since back() needs a byte and the subtraction of the header
    // line would wrap below zero.
    ASSERT_FALSE(out.empty());
    const size_t records = Lines(out).size() - 1;
    EXPECT_EQ(out.back(), '\n');
    // Fewer records than cases shows that the signal did cut the run short.
    EXPECT_LT(records, 40000u);
    // The whole of standard error is compared, so a summary printed after the interruption would
    // fail too.
    EXPECT_EQ(ReadFileBytes("err.txt"),
              "brona-batch: interrupted: " + std::to_string(records) + " cases written to standard output\n");
}

TEST_F(Conventions, APlantIsFoundByAnyLetterCaseOfItsName)
{
    const BatchRun run = Batch({"check", "example.pcs"});
    EXPECT_EQ(run.status, 0);
    // The message repeats the name as typed, not as the folder spells it.
    EXPECT_EQ(run.out, "ok: example.pcs: EXAMPLE PLANT (2 units, 1 tower)\n");
    fs::create_directory("plants");
    fs::copy_file("EXAMPLE.PCS", "plants/Example.Pcs");
    EXPECT_EQ(Batch({"solve", "plants/EXAMPLE.PCS", "--format", "csv"}).out, Batch({"solve", "EXAMPLE.PCS", "--format", "csv"}).out);
    // two names that differ only in letter case: neither is taken
    fs::copy_file("EXAMPLE.PCS", "plants/EXAMPLE.pcs");
    const BatchRun both = Batch({"check", "plants/example.pcs"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("plants/example.pcs: no such file (EXAMPLE.pcs and Example.Pcs differ only in letter case)"),
              std::string::npos) << both.err;
}

// Every option of every command is in --help, in the man page's synopsis and in the bash completion.
TEST(Help, EveryOptionIsInTheHelpTheManPagesSynopsisAndTheCompletion)
{
    TempDir dir;
    const BatchRun help = Batch({"--help"});
    EXPECT_EQ(help.status, 0);
    const std::string man = ReadFileBytes(SourcePath("brona-batch.1"));
    const std::string synopsis = man.substr(man.find(".SH SYNOPSIS"), man.find(".SH DESCRIPTION") - man.find(".SH SYNOPSIS"));
    std::string plain;  // the synopsis without the roff escapes of its dashes
    for (size_t i = 0; i < synopsis.size(); ++i)
        if (synopsis[i] != '\\') plain += synopsis[i];
    for (const char* command : {"solve", "range", "cases", "weather", "convert", "check"}) {
        SCOPED_TRACE(command);
        EXPECT_NE(help.out.find(std::string("\n").append(command)), std::string::npos);
        EXPECT_NE(plain.find(std::string(".B brona-batch ") + command), std::string::npos);
        const BatchRun own = Batch({command, "--help"});
        // Group 2 is the option without the separator before it: "-o, --output" gives -o and
        // --output, while the dash in brona-batch follows a letter and is passed over.
        static const std::regex option(R"((^|[ ,])(-[a-z]|--[a-z][a-z-]+))");
        std::set<std::string> options;
        for (auto it = std::sregex_iterator(own.out.begin(), own.out.end(), option); it != std::sregex_iterator(); ++it)
            options.insert((*it)[2]);
        EXPECT_GE(options.size(), 2u);  // -h and --help at least
        const std::string section = plain.substr(plain.find(std::string(".B brona-batch ") + command));
        for (const std::string& o : options) {
            // These two are exempt from the general help and the synopsis, but stay in the set, so
            // the completion must still offer them.
            if (o == "-h" || o == "--help") continue;
            EXPECT_NE(help.out.find(o), std::string::npos) << o;
            // The section is cut at the first .br, so an option listed only under a later command
            // does not count.
            EXPECT_NE(section.substr(0, section.find(".br")).find(o), std::string::npos) << o;
        }
        // the bash completion offers the same options
        const std::string script = "source " + Quoted(SourcePath("completion/brona-batch.bash")) +
                                   "; COMP_WORDS=(brona-batch " + command + " -); COMP_CWORD=2; _brona_batch; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\" > offered.txt";
        // COMP_WORDS and COMP_CWORD are what bash sets when completing a lone dash after the
        // command; the function's answers land in offered.txt, one to a line.
        ASSERT_EQ(std::system(("bash -c " + Quoted(script)).c_str()), 0);
        const std::vector<std::string> offered = Lines(ReadFileBytes("offered.txt"));
        fs::remove("offered.txt");
        // Equal sets check both ways: no option missing from the completion and none offered that
        // the command's help does not list.
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), options);
    }
}

// The man page, the reference, and the README list every column of the records in both unit
// systems, as the column table names them ("uN_" for a unit's, "tN_" for a tower's).
TEST(Help, TheManPageAndTheReadmeNameEveryColumnInBothUnitSystems)
{
    std::string man = ReadFileBytes(SourcePath("brona-batch.1"));
    // Dashes are escaped with a backslash in roff, so the backslashes go before the plain names
    // are searched.
    man.erase(std::remove(man.begin(), man.end(), '\\'), man.end());
    const std::string readme = ReadFileBytes(SourcePath("README.md"));
    const std::pair<const char*, std::span<const RecordColumn>> groups[] = {
        {"", weatherColumns}, {"uN_", unitColumns}, {"tN_", towerColumns}, {"uN_", timedUnitColumns}};
    for (UnitSystem units : {UnitSystem::ip, UnitSystem::si})
        for (const auto& [prefix, columns] : groups)
            for (const RecordColumn& c : columns) {
                const std::string name = prefix + ColumnName(c, units);
                EXPECT_NE(man.find(name), std::string::npos) << name;
                EXPECT_NE(readme.find(name), std::string::npos) << name;
            }
}

}  // namespace

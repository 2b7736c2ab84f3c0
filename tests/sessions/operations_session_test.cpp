// Whole-program sessions on the example plants: read a plant, change the weather, solve, print
// from the operations menu, and run the range of cases into a spool file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "record/plant.h"
#include "shell/program_plant.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

// The spool file's text with CR LF as '\n'.
std::string Unix(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

class OperationsSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"})
            WriteFileBytes(name, ReadFileBytes(SourcePath(std::string("examples/") + name)));
    }
    TempDir dir;
};

// Read EXAMPLE (file 1) and leave its listing, change the weather in the operations menu, solve and
// leave the report, back to the main menu, run the range of cases, quit.
const char workedSession[] = "11\n 4475\n85 72\n6 \n5\n";

TEST_F(OperationsSession, WeatherChangeSolveAndRangeOfCasesIntoASpoolFile)
{
    StartSession(workedSession);
    EXPECT_EQ(RunWholeProgram("out.lst"), 0);
    EXPECT_EQ(Memory().nextKey, Memory().keys.size());

    // the report of the solution, as it waited for the space bar
    std::string report = ReadFileBytes(SourcePath("tests/sessions/operations_example_report.txt"));
    ASSERT_FALSE(report.empty());
    EXPECT_NE(Memory().transcript.find(report), std::string::npos);

    std::string spool = ReadFileBytes("OUT.LST");
    ASSERT_FALSE(spool.empty());
    EXPECT_EQ(spool.back(), '\x1a');
    // only the range of cases printed: its 13 first-pass reports, then the title screen and the table
    EXPECT_EQ(Count(spool, "\f"), 14);
    EXPECT_EQ(Count(spool, "Triver="), 13);
    std::string table = ReadFileBytes(SourcePath("tests/sessions/operations_example_range.txt"));
    ASSERT_FALSE(table.empty());
    std::string printed = Unix(spool);
    EXPECT_EQ(printed.substr(printed.size() - table.size() - 1), table + "\x1a");

    EXPECT_EQ(plant.operation.riverTemp, 99.0f);
    EXPECT_FALSE(session.printResults);
    EXPECT_EQ(Memory().exitLines,
              "printer output terminated to: OUT.LST\n"
              "printer output spooled to: PRN\n"
              "Stop - Program terminated.\n");
}

TEST_F(OperationsSession, PrintingSwitchedInTheOperationsMenuCopiesTheListingAndTheReport)
{
    // SIXBYSIX (file 2); P; list (5) and leave it; solve (6) and leave it; P again; back; quit
    StartSession("12\n 4P5 6 P\n\n");
    EXPECT_EQ(RunWholeProgram("six.lst"), 0);
    std::string spool = Unix(ReadFileBytes("SIX.LST"));
    // the listing's title screen, the report's, and the form feed that turned printing off
    EXPECT_EQ(Count(spool, "\f"), 3);
    EXPECT_EQ(spool.find(std::string("\f") + titleLine), 0u);
    EXPECT_NE(spool.find("tower  cap   split  bpass"), std::string::npos);
    EXPECT_NE(spool.find("tower type     gpm     CAP   temp   temp   temp"), std::string::npos);
    EXPECT_EQ(Count(spool, "\n  6  "), 2);  // unit 6 in the listing and in the report
    EXPECT_EQ(spool.substr(spool.size() - 2), "\f\x1a");
    EXPECT_EQ(spool.find("tap the space bar"), std::string::npos);
    EXPECT_EQ(spool.find("enter selection"), std::string::npos);
}

TEST_F(OperationsSession, AHeadlessKeyScriptRunsTheSameSession)
{
    WriteFileBytes("keys.txt", workedSession);
    std::string command = std::string("'") + BRONA_BINARY + "' range.lst < keys.txt > transcript.txt 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string table = ReadFileBytes(SourcePath("tests/sessions/operations_example_range.txt"));
    std::string printed = Unix(ReadFileBytes("RANGE.LST"));
    ASSERT_GT(printed.size(), table.size());
    EXPECT_EQ(printed.substr(printed.size() - table.size() - 1), table + "\x1a");
    std::string transcript = ReadFileBytes("transcript.txt");
    EXPECT_NE(transcript.find("Triver= 75.0   Tdb= 85.0   Twb= 72.0"), std::string::npos);
    EXPECT_NE(transcript.find("Stop - Program terminated.\n\f\n"), std::string::npos);
}

}  // namespace

// Whole-program sessions of main menu items 1 and 2: describing and saving a plant, reading the
// example files, broken files, failed saves, and which file the title screen names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "record/plant.h"
#include "plant/plant_test_support.h"
#include "shell/program_plant.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

using plant_test::ExampleAnswers;
using plant_test::ExampleFileBytes;

namespace {

// The main menu's plant line: line 4 of the title screen.
std::string PlantLine()
{
    return ScreenLine(4);
}

class PlantSession : public ::testing::Test {
protected:
    void CopyExamples()
    {
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"})
            WriteFileBytes(name, ReadFileBytes(SourcePath(std::string("examples/") + name)));
    }

    // Blank answers to every question of a plant with these counts, as a user keeping everything types them.
    static std::string KeepEverything(int towers)
    {
        std::string keys = "\n\n\n";  // title, units, towers
        for (int t = 0; t < towers; ++t) keys += "\r\n";
        return keys + std::string(towers ? 13 : 8, '\n');
    }

    TempDir dir;
};

TEST_F(PlantSession, DescribingTheExamplePlantAndSavingItWritesTheExampleFile)
{
    StartSession(std::string("2").append(ExampleAnswers()) + "YEXAMPLE\n ");
    RunWholeProgram();
    EXPECT_EQ(ReadFileBytes("EXAMPLE.PCS"), ExampleFileBytes());
    EXPECT_EQ(Memory().tones, 0);
    // the listing followed the save without a further key, under the new name
    EXPECT_NE(Memory().transcript.find("EXAMPLE.PCS: EXAMPLE PLANT\n\n             max"), std::string::npos);
    EXPECT_EQ(PlantLine(), "EXAMPLE.PCS: EXAMPLE PLANT");
    EXPECT_EQ(plant.operation.units[1].makeupFlow, 0.05f * 250000.0f);  // the operating state was reset
}

TEST_F(PlantSession, DescribingWithoutSavingNamesNoFile)
{
    StartSession("2FIRST\n1\n\n\r" + std::string(14, '\n') + "xN ");
    RunWholeProgram();
    EXPECT_EQ(Memory().tones, 1);  // x at the save question
    EXPECT_EQ(plant.design.unitCount, 1);
    EXPECT_EQ(PlantLine(), "no system specified (select or define one)");
    EXPECT_NE(Memory().transcript.find("  1   1000  1200  2.00  5.00   8000.  0.850   500000.   70.0  *\n"),
              std::string::npos);
}

TEST_F(PlantSession, ReadingEachExampleListsItUnderItsName)
{
    CopyExamples();
    StartSession("11\n ");
    RunWholeProgram();
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(PlantLine(), "EXAMPLE.PCS: EXAMPLE PLANT");
    EXPECT_NE(Memory().transcript.find(" 1  EXAMPLE   EXAMPLE PLANT\n 2  SIXBYSIX  SIX UNITS AND SIX TOWERS\n"),
              std::string::npos);
    EXPECT_NE(Memory().transcript.find("   1  natr  750000.  100.0   75.0   60.0   50.0  **\n"), std::string::npos);

    StartSession("1sixbysix\n ");
    RunWholeProgram();
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(plant.design.unitCount, 6);
    EXPECT_EQ(plant.design.towerCount, 6);
    EXPECT_EQ(plant.design.units[5].towerLinks, 0);  // unit 6 runs once-through
    EXPECT_EQ(plant.design.units[0].towerLinks, 2);
    EXPECT_EQ(PlantLine(), "SIXBYSIX.PCS: SIX UNITS AND SIX TOWERS");
}

TEST_F(PlantSession, ReadSaveRoundTripKeepsTheBytes)
{
    CopyExamples();
    for (const char* example : {"EXAMPLE", "SIXBYSIX"}) {
        SCOPED_TRACE(example);
        int towers = std::string(example) == "EXAMPLE" ? 1 : 6;
        // read it, list it, describe it again keeping every answer, save it under a new name
        std::remove("COPY.PCS");
        StartSession(std::string("1") + example + "\n 2" + KeepEverything(towers) + "YCOPY\n ");
        RunWholeProgram();
        EXPECT_EQ(plant.errorCode, 0);
        EXPECT_EQ(Memory().tones, 0);
        EXPECT_EQ(ReadFileBytes("COPY.PCS"), ReadFileBytes(std::string(example) + ".PCS"));
        EXPECT_EQ(PlantLine().substr(0, 10), "COPY.PCS: ");
    }
}

TEST_F(PlantSession, BrokenFilesEndWithTheirErrorAndNoPlant)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* errorLine;
        int waits;  // the dialogue's own wait, then the main menu's
    };
    std::string example = ExampleFileBytes();
    const Case cases[] = {
        {"load out of range", plant_test::FileOf({"BAD", "1", "0", "3000"}), "error code:  8  specification error", 2},
        {"file ends early", plant_test::FileOf({"BAD", "1", "0"}), "error code:  1  read error or incorrect syntax", 2},
        {"empty value line", plant_test::FileOf({"BAD", "1", "0", ""}),
         "error code:  7  null specification (may be due to missing numbers)", 2},
        {"blank title", plant_test::FileOf({"", "1"}), "error code:  6  no units or no plant description", 1},
        {"no units", plant_test::FileOf({"BAD", "0"}), "error code:  6  no units or no plant description", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("BAD.PCS", c.bytes);
        // a plant is loaded first: the failed read discards it
        StartSession("1EXAMPLE\n 1BAD\n" + std::string(static_cast<size_t>(c.waits), ' '));
        WriteFileBytes("EXAMPLE.PCS", example);
        RunWholeProgram();
        EXPECT_EQ(plant.design.unitCount, 0);
        EXPECT_NE(Memory().transcript.find(std::string(c.errorLine) + "\ntap the space bar to continue"),
                  std::string::npos);
        // every key was taken by a wait: none reached the main menu as a selection
        EXPECT_EQ(Memory().tones, std::string(c.what) == "load out of range" ? 1 : 0);
        EXPECT_EQ(PlantLine(), "no system specified (select or define one)");
    }
}

TEST_F(PlantSession, TitleScreenKeepsNamingTheFileOfThePlantLoaded)
{
    CopyExamples();
    WriteFileBytes("BAD.PCS", plant_test::FileOf({"BAD", "9"}));
    // read EXAMPLE; quit the dialogue (the plant is listed again); fail to open a name and quit
    StartSession("1EXAMPLE\n 1\n 1ZZZ\n\n ");
    RunWholeProgram();
    EXPECT_EQ(PlantLine(), "EXAMPLE.PCS: EXAMPLE PLANT");
    EXPECT_EQ(Count(Memory().transcript, "EXAMPLE.PCS: EXAMPLE PLANT\n\n             max"), 3);

    // leaving the save dialogue keeps the name the plant came from
    StartSession("1EXAMPLE\n 2" + KeepEverything(1) + "YSIXBYSIX\nN\n ");
    RunWholeProgram();
    EXPECT_EQ(PlantLine(), "EXAMPLE.PCS: EXAMPLE PLANT");
}

TEST_F(PlantSession, FailedSaveReportsError4AndLeavesTheFileAsItWas)
{
    const std::string earlier = "EARLIER CONTENT\r\n\x1a";
    WriteFileBytes("KEEP.PCS", earlier);
    plant_test::FileSizeLimit limit(100);
    StartSession(std::string("2").append(ExampleAnswers()) + "YKEEP\nY  ");
    RunWholeProgram();
    EXPECT_EQ(ReadFileBytes("KEEP.PCS"), earlier);
    EXPECT_NE(Memory().transcript.find("error code:  4  file write error - plant description not saved\n"),
              std::string::npos);
    EXPECT_EQ(plant.design.unitCount, 2);  // the plant is kept
    EXPECT_EQ(PlantLine(), "no system specified (select or define one)");
    EXPECT_EQ(Memory().tones, 0);
}

TEST_F(PlantSession, SavingOverAFileInAReadOnlyDirectoryReportsError4)
{
    if (plant_test::RunningAsRoot()) GTEST_SKIP() << "permission checks do not apply to root";
    const std::string earlier = "EARLIER CONTENT\r\n\x1a";
    WriteFileBytes("KEEP.PCS", earlier);
    chmod(".", 0555);
    // the file itself could be written, but its replacement cannot be made beside it
    StartSession(std::string("2").append(ExampleAnswers()) + "YKEEP\nY  ");
    RunWholeProgram();
    chmod(".", 0755);
    EXPECT_EQ(ReadFileBytes("KEEP.PCS"), earlier);
    EXPECT_NE(Memory().transcript.find("error code:  4  file write error - plant description not saved\n"),
              std::string::npos);
    EXPECT_EQ(plant.design.unitCount, 2);
}

TEST_F(PlantSession, WithoutPlantFilesReadingAdvisesAndReturns)
{
    StartSession("1 ");
    RunWholeProgram();
    EXPECT_NE(Memory().transcript.find("(ie. C:) and directory (ie. CD\\THISPATH) from DOS.\n\ntap the space bar"),
              std::string::npos);
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(Memory().tones, 0);
}

}  // namespace

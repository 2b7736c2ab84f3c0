// The plant file content: the example plant byte for byte, plants without towers, the slots beyond
// the counts, the precision of the file, and write-then-read round trips through the editor.
#include <gtest/gtest.h>

#include <string>

#include "record/plant.h"
#include "plant/plant_io.h"
#include "plant/plant_test_support.h"
#include "model/error_codes.h"
#include "shell/program_plant.h"
#include "text/text.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;


namespace {

// The plant of the example file, examples/EXAMPLE.PCS, put straight into the record.
void PutExamplePlant()
{
    // The rest of the plant comes from the start record, so StartSession must have run first: unit
    // 1's loads of 1000 and 1200 and the tower temperatures of 100, 60 and 50 in the expected file
    // are not assigned below.
    SetField(plant.design.title, titleLength, "EXAMPLE PLANT");
    plant.design.unitCount = 2;
    plant.design.towerCount = 1;
    UnitDesign& second = plant.design.units[1];
    second = UnitDesign{};
    second.designLoad = 500;
    second.maxLoad = 600;
    second.designBackpressure = 2.5f;
    second.maxBackpressure = 5.0f;
    second.designHeatRate = 8200.0f;
    second.designCleanliness = 0.85f;
    second.designFlow = 250000.0f;
    second.designInletTemp = 70.0f;
    TowerDesign& tower = plant.design.towers[0];
    tower.draft = 'N';
    // Slot 0 keeps the 1 it has from the start record, so the connection line becomes 1 2 0 0 0 0.
    tower.units[1] = 2;
    tower.designFlow = 750000.0f;
    tower.designColdTemp = 75.0f;
}

// Gives each test a fresh record and a folder of its own, so a test can save under a bare name and
// change the shared plant without affecting the next one.
class PlantFormat : public ::testing::Test {
protected:
    void SetUp() override { StartSession(); }
    TempDir dir;
};

TEST_F(PlantFormat, ExamplePlantIsWrittenByteForByte)
{
    // the example file, 18 lines and byte 26, as the program writes it; the other tests read it
    const std::string example = plant_test::FileOf({
        "EXAMPLE PLANT",
        "2 <number of units",
        "1 <number of cooling towers",
        "N <is tower 1 natural draft",
        " 1 2 0 0 0 0 <unit(s) is(are) connected to tower 1",
        "    1000     500       0       0       0       0 <design loads [MW]",
        "    1200     600       0       0       0       0 <maximum loads [MW]",
        "     2.0     2.5     0.0     0.0     0.0     0.0 <design BP(s) [in.Hg]",
        "     5.0     5.0     0.0     0.0     0.0     0.0 <maximum BP(s) [in.Hg]",
        "    8000    8200       0       0       0       0 <design condenser heatrate(s)",
        "    0.85    0.85    0.00    0.00    0.00    0.00 <design condenser cleanliness",
        "  500000  250000       0       0       0       0 <design condenser flow(s) [gpm]",
        "    70.0    70.0     0.0     0.0     0.0     0.0 <design condenser inlet temp(s)",
        "  750000       0       0       0       0       0 <design tower flow(s) [gpm]",
        "   100.0     0.0     0.0     0.0     0.0     0.0 <design tower inlet temp(s)",
        "    75.0     0.0     0.0     0.0     0.0     0.0 <design tower exit temp(s)",
        "    60.0     0.0     0.0     0.0     0.0     0.0 <design cooling tower dry-bulb",
        "    50.0     0.0     0.0     0.0     0.0     0.0 <design cooling tower wet-bulb",
    });
    // The literal is compared with both the writer's output and the stored example, so a change of
    // the format shows up here even if the example file is changed along with the writer.
    PutExamplePlant();
    ASSERT_TRUE(SavePlantFile("EXAMPLE.PCS") && plant.errorCode == noError);
    EXPECT_EQ(ReadFileBytes("EXAMPLE.PCS"), example);
    EXPECT_EQ(plant_test::ExampleFileBytes(), example);
}

TEST_F(PlantFormat, PlantWithoutTowersHasElevenLinesAndSlotsBeyondTheCountsAreWritten)
{
    PutExamplePlant();
    // Only the count changes; the tower's values stay in the record. The file loses the tower's
    // kind and connection lines and the five lines of tower values: 18 - 2 - 5 = 11.
    plant.design.towerCount = 0;
    plant.design.unitCount = 1;  // unit 2 keeps its values and is written with them
    ASSERT_TRUE(SavePlantFile("NOTOWER.PCS") && plant.errorCode == noError);
    std::string bytes = ReadFileBytes("NOTOWER.PCS");
    std::vector<std::string> lines = CrLfSplit(bytes);
    // The split also returns what follows the last CR LF, which is byte 26 alone, hence one part
    // more than there are lines.
    ASSERT_EQ(lines.size(), 11u + 1u);
    EXPECT_EQ(lines.back(), "\x1a");
    EXPECT_EQ(lines[1], "1 <number of units");
    EXPECT_EQ(lines[2], "0 <number of cooling towers");
    // With no tower lines in between, the design loads move up from index 5 to index 3. The 500
    // belongs to unit 2, which the count of 1 leaves out.
    EXPECT_EQ(lines[3], "    1000     500       0       0       0       0 <design loads [MW]");
    EXPECT_EQ(lines[10], "    70.0    70.0     0.0     0.0     0.0     0.0 <design condenser inlet temp(s)");
}

TEST_F(PlantFormat, SlotBeyondTheCountsThatWouldJoinTheLastCountedValueIsWrittenAsZero)
{
    // values the editor refused for a unit 3 that a later run dropped: they fill their 8 columns
    PutExamplePlant();
    // Index 2 is unit 3, beyond the count of 2. With two decimals, 10000.00 takes all 8 columns
    // and would follow unit 2's value without a blank, as 0.8510000.00.
    plant.design.units[2].designCleanliness = 10000.0f;
    // Written out, this has 31 digits, and the inlet temperature below needs 10 characters, so
    // neither fits a column of 8.
    plant.design.units[2].designFlow = 1e30f;
    plant.design.units[2].designInletTemp = -1000000.0f;
    plant.design.units[2].designBackpressure = 4.0f;  // fits: kept
    ASSERT_TRUE(SavePlantFile("P.PCS") && plant.errorCode == noError);
    std::vector<std::string> lines = CrLfSplit(ReadFileBytes("P.PCS"));
    EXPECT_EQ(lines[7], "     2.0     2.5     4.0     0.0     0.0     0.0 <design BP(s) [in.Hg]");
    EXPECT_EQ(lines[10], "    0.85    0.85    0.00    0.00    0.00    0.00 <design condenser cleanliness");
    EXPECT_EQ(lines[11], "  500000  250000       0       0       0       0 <design condenser flow(s) [gpm]");
    EXPECT_EQ(lines[12], "    70.0    70.0     0.0     0.0     0.0     0.0 <design condenser inlet temp(s)");

    ASSERT_TRUE(ReadPlantFile("P.PCS"));
    ASSERT_EQ(plant.errorCode, noError);
    // Unit 2 is the last counted unit, so its values are the ones a joined neighbour would have
    // spoiled on reading.
    EXPECT_EQ(plant.design.units[1].designCleanliness, 0.85f);
    EXPECT_EQ(plant.design.units[1].designFlow, 250000.0f);
}

TEST_F(PlantFormat, MechanicalTowerLinesAndSixTowers)
{
    // The example is copied into the test's folder because a plant file name has 12 characters at
    // most, which SIXBYSIX.PCS fills exactly; a path to the source tree would not fit.
    WriteFileBytes("SIXBYSIX.PCS", ReadFileBytes(SourcePath("examples/SIXBYSIX.PCS")));
    ASSERT_TRUE(ReadPlantFile("SIXBYSIX.PCS"));
    ASSERT_EQ(plant.errorCode, 0);
    ASSERT_TRUE(SavePlantFile("SIX.PCS") && plant.errorCode == noError);
    std::vector<std::string> lines = CrLfSplit(ReadFileBytes("SIX.PCS"));
    // Three opening lines, two for each of the six towers, eight of unit values and five of tower
    // values: 3 + 12 + 8 + 5 = 28.
    ASSERT_EQ(lines.size(), 28u + 1u);  // and byte 26
    // Tower n has its kind at index 2n + 1 and its connections at 2n + 2, so tower 2 is at 5 and
    // 6.
    EXPECT_EQ(lines[5], "M <is tower 2 mechanical draft");
    EXPECT_EQ(lines[6], " 1 2 0 0 0 0 <unit(s) is(are) connected to tower 2");
    // The empty first slot stays where it is; the connections are not moved up to close the gap.
    EXPECT_EQ(lines[8], " 0 2 3 0 0 0 <unit(s) is(are) connected to tower 3");
}

TEST_F(PlantFormat, FileHoldsValuesToItsPrecision)
{
    PutExamplePlant();
    // The float nearest to 0.855 lies slightly above it, so rounding to two decimals goes up to
    // 0.86.
    plant.design.units[0].designCleanliness = 0.855f;  // three decimals: written and read back as 0.86
    plant.design.units[0].designHeatRate = 8000.4f;
    plant.design.units[0].designBackpressure = 2.04f;
    plant.design.units[0].maxBackpressure = 5.0f;
    ASSERT_TRUE(SavePlantFile("P.PCS") && plant.errorCode == noError);
    std::vector<std::string> lines = CrLfSplit(ReadFileBytes("P.PCS"));
    EXPECT_EQ(lines[7], "     2.0     2.5     0.0     0.0     0.0     0.0 <design BP(s) [in.Hg]");
    EXPECT_EQ(lines[9], "    8000    8200       0       0       0       0 <design condenser heatrate(s)");
    EXPECT_EQ(lines[10], "    0.86    0.85    0.00    0.00    0.00    0.00 <design condenser cleanliness");

    ASSERT_TRUE(ReadPlantFile("P.PCS"));
    ASSERT_EQ(plant.errorCode, 0);
    // These comparisons are exact: the text 0.86 must convert to the same float as the literal,
    // with nothing left of the 0.855 that was set before saving.
    EXPECT_EQ(plant.design.units[0].designCleanliness, 0.86f);
    EXPECT_EQ(plant.design.units[0].designHeatRate, 8000.0f);
    EXPECT_EQ(plant.design.units[0].designBackpressure, 2.0f);
}

TEST_F(PlantFormat, ReadingThenWritingGivesTheSameBytes)
{
    for (const char* example : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) {
        SCOPED_TRACE(example);
        // SetUp runs once for the whole loop, so the session is started again here to keep the
        // first plant's values out of the second copy.
        StartSession();
        std::string original = ReadFileBytes(SourcePath(std::string("examples/") + example));
        WriteFileBytes(example, original);
        ASSERT_TRUE(ReadPlantFile(example));
        ASSERT_EQ(plant.errorCode, 0);
        // Saving under another name leaves the input file alone, so the comparison cannot succeed
        // merely because nothing was written.
        ASSERT_TRUE(SavePlantFile("COPY.PCS") && plant.errorCode == noError);
        EXPECT_EQ(ReadFileBytes("COPY.PCS"), original);
    }
}

TEST_F(PlantFormat, WritingWithoutAnOpenFileReportsTheFirstLine)
{
    PutExamplePlant();
    EXPECT_EQ(WritePlantDescription(plant.design), 1);
}

}  // namespace

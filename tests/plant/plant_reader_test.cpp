// The reader of plant file bytes on its own: where it says a broken file goes wrong, the start record
// it reads into, and the writer giving back the bytes of the files it read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/error_codes.h"
#include "plant/plant_format.h"
#include "plant/plant_io.h"
#include "plant/plant_reader.h"
#include "plant/plant_test_support.h"
#include "record/plant.h"
#include "text/error_line.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

// The example file with line `number` (from 1) replaced, or cut after `lines` lines.
std::string ExampleWith(size_t number, const std::string& line)
{
    std::vector<std::string> parts = CrLfSplit(plant_test::ExampleFileBytes());
    parts.at(number - 1) = line;
    return CrLfJoin(parts);
}

std::string ExampleCut(size_t lines)
{
    std::vector<std::string> parts = CrLfSplit(plant_test::ExampleFileBytes());
    parts.resize(lines);
    parts.push_back("\x1a");
    return CrLfJoin(parts);
}

TEST(PlantReader, SaysWhereABrokenFileGoesWrong)
{
    struct Case {
        const char* what;
        std::string bytes;
        int16_t code;
        int line;
        const char* field;
        int slot;
        const char* refusal;
    };
    std::string lfOnly = plant_test::ExampleFileBytes();
    for (size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);
    const Case cases[] = {
        {"unit 1 load out of range", ExampleWith(6, "3000 500"), specificationError, 6, "design_load_mw", 1,
         "unit 1 load out of range (try 25 to 2500)"},
        {"unit 2 load out of range", ExampleWith(6, "1000 3000"), specificationError, 6, "design_load_mw", 2,
         "unit 2 load out of range (try 25 to 2500)"},
        {"wet bulb above the dry bulb", ExampleWith(18, "61.0"), specificationError, 18, "design_wet_bulb_f", 1,
         "tower 1 Twb out of range (try 30 to  60)"},
        {"too many units", ExampleWith(2, "7"), specificationError, 2, "unit_count", 0,
         "number of units out of range (0 to quit)"},
        {"negative towers", ExampleWith(3, "-1"), specificationError, 3, "tower_count", 0,
         "number of cooling towers out of range"},
        {"lower-case kind", ExampleWith(4, "n"), specificationError, 4, "draft", 1, "your response must be either M or N"},
        {"a unit twice", ExampleWith(5, " 1 1"), specificationError, 5, "unit_slots", 1,
         "redundant connection (same unit more than once)"},
        {"empty value line", ExampleWith(6, ""), nullSpecification, 6, "design_load_mw", 0, ""},
        {"letters before the last number", ExampleWith(6, "1000 abc"), readError, 6, "design_load_mw", 0, ""},
        {"ends before the last line", ExampleCut(17), readError, 18, "design_wet_bulb_f", 0, ""},
        {"line feeds alone: one line that the file's end cuts short", lfOnly, readError, 1, "title", 0, ""},
        {"empty", "", readError, 1, "title", 0, ""},
        {"blank title", ExampleWith(1, ""), noPlant, 1, "title", 0, ""},
        {"no units", ExampleWith(2, "0"), noPlant, 2, "unit_count", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brona::Result<Plant> read = ParsePlantFile(c.bytes);
        EXPECT_EQ(ProgramCode(read.status), c.code);
        EXPECT_EQ(read.status.message, *c.refusal == 0 ? ErrorMessageText(c.code) : c.refusal);
        EXPECT_EQ(read.status.line, c.line);
        EXPECT_EQ(read.status.field, c.field);
        EXPECT_EQ(read.status.slot, c.slot);
        EXPECT_EQ(PlantRefusal(read.status), c.refusal);
        EXPECT_EQ(read.value.design.unitCount, 0);  // no plant
    }
}

TEST(PlantReader, ReadsIntoTheStartRecordAndWritesTheFileBack)
{
    for (const char* example : {"examples/EXAMPLE.PCS", "examples/SIXBYSIX.PCS"}) {
        SCOPED_TRACE(example);
        const std::string bytes = ReadFileBytes(SourcePath(example));
        brona::Result<Plant> read = ParsePlantFile(bytes);
        ASSERT_TRUE(read.status.ok());
        EXPECT_EQ(read.status.message, "");
        EXPECT_EQ(read.status.field, "");
        EXPECT_EQ(PlantFileBytes(read.value.design), bytes);
        // the operating state of a plant newly read, and neither its file name nor its error code
        const Plant start = StartPlant();
        EXPECT_EQ(read.value.operation.riverTemp, read.value.design.units[0].designInletTemp);
        EXPECT_EQ(read.value.operation.units[0].load, read.value.design.units[0].designLoad);
        EXPECT_EQ(std::memcmp(read.value.fileName, start.fileName, fileNameLength), 0);
        EXPECT_EQ(read.value.errorCode, 0);
    }
    // a plant of one unit keeps the start values of the slots its file does not count
    brona::Result<Plant> one = ParsePlantFile(ExampleWith(2, "1"));
    ASSERT_TRUE(one.status.ok());
    EXPECT_EQ(one.value.design.units[1].designLoad, 0);
}

TEST(PlantReader, ProgramReadsOnlyWhatALineCanHoldOfAVeryLongLine)
{
    // a title line of 3 MB: the title is its first 60 characters, the rest of the line is dropped as read
    TempDir dir;
    StartSession();
    std::string bytes = plant_test::ExampleFileBytes();
    bytes.insert(bytes.find('\r'), std::string(3 << 20, 'x'));
    WriteFileBytes("LONG.PCS", bytes);
    ASSERT_TRUE(ReadPlantFile("LONG.PCS"));
    EXPECT_EQ(plant.errorCode, noError);
    EXPECT_EQ(std::string(plant.design.title, titleLength), "EXAMPLE PLANT" + std::string(titleLength - 13, 'x'));
    EXPECT_TRUE(ParsePlantFile(bytes).status.ok());
}

}  // namespace

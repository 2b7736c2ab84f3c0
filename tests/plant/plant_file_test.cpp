// The plant file layer: lines in and out through the one buffer, the path rule, the byte 26, and
// saving through a temporary file that replaces the target only when the output is complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plant/plant_file.h"
#include "plant/plant_test_support.h"
#include "support/session.h"

using namespace brona::detail;

using plant_test::Name;

namespace {

class PlantFile : public ::testing::Test {
protected:
    void TearDown() override { ClosePlantFile(); }

    // Every line of a file read with this length, as stored text; stops at the end of file.
    std::vector<std::string> ReadAll(const std::string& name, int length)
    {
        std::vector<std::string> lines;
        EXPECT_EQ(OpenPlantFile(Name(name).c_str(), -1), 0);
        for (int guard = 0; guard < 100; ++guard) {
            std::string line(static_cast<size_t>(length), '#');
            bool endOfFile = false;
            int stored = 0;
            EXPECT_EQ(ReadPlantLine(line.data(), length, endOfFile, stored), 0);
            if (endOfFile) break;
            lines.push_back(line);
        }
        ClosePlantFile();
        return lines;
    }

    // Writes the lines (each with length = its size) and ends the output.
    int WriteAll(const std::string& name, std::initializer_list<std::string> lines)
    {
        int status = OpenPlantFile(Name(name).c_str(), 0);
        for (const std::string& line : lines)
            if (status == 0) status = WritePlantLine(line.data(), static_cast<int>(line.size()));
        if (status == 0) status = EndPlantFileOutput();
        ClosePlantFile();
        return status;
    }

    TempDir dir;
};

TEST_F(PlantFile, LineIsBlankFilledToItsLengthAndLongLinesAreCut)
{
    WriteFileBytes("A.PCS", "TITLE\r\n" + std::string(70, 'x') + "\r\nNEXT\r\n\x1a");
    std::vector<std::string> lines = ReadAll("A.PCS", 60);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "TITLE" + std::string(55, ' '));
    EXPECT_EQ(lines[1], std::string(60, 'x'));
    EXPECT_EQ(lines[2], "NEXT" + std::string(56, ' '));

    ASSERT_EQ(OpenPlantFile(Name("A.PCS").c_str(), -1), 0);
    char line[60];
    bool endOfFile = true;
    int stored = -1;
    EXPECT_EQ(ReadPlantLine(line, 60, endOfFile, stored), 0);
    EXPECT_FALSE(endOfFile);
    EXPECT_EQ(stored, 5);
}

TEST_F(PlantFile, LineStartReadsNoFurtherThanItsLength)
{
    WriteFileBytes("A.PCS", "TITLE PART 2\r\nSHORT\r\n\x1a");
    ASSERT_EQ(OpenPlantFile(Name("A.PCS").c_str(), -1), 0);
    char line[8];
    bool endOfFile = true;
    int stored = -1;
    EXPECT_EQ(ReadPlantLineStart(line, 5, endOfFile, stored), 0);
    EXPECT_EQ(std::string(line, 5), "TITLE");
    EXPECT_EQ(stored, 5);
    EXPECT_FALSE(endOfFile);
    // the rest of the line is where the next read starts
    EXPECT_EQ(ReadPlantLine(line, 8, endOfFile, stored), 0);
    EXPECT_EQ(std::string(line, 8), " PART 2 ");
    // a shorter line is blank-filled as by ReadPlantLine
    EXPECT_EQ(ReadPlantLineStart(line, 8, endOfFile, stored), 0);
    EXPECT_EQ(std::string(line, 8), "SHORT   ");
    EXPECT_EQ(stored, 5);
}

TEST_F(PlantFile, LineFeedIsSkippedAndCarriageReturnEndsTheLine)
{
    // LF alone joins lines; CR alone ends one; NUL and other bytes are kept as they are
    WriteFileBytes("A.PCS", std::string("ONE\nTWO\rTHREE\r\nN\0L\r\n\x1a", 22));
    std::vector<std::string> lines = ReadAll("A.PCS", 8);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ONETWO  ");
    EXPECT_EQ(lines[1], "THREE   ");
    EXPECT_EQ(lines[2], std::string("N\0L     ", 8));
}

TEST_F(PlantFile, EndOfFileIsByte26OrThePhysicalEndAndIsReportedAgain)
{
    struct Case {
        const char* what;
        std::string bytes;
        size_t lines;
    };
    const Case cases[] = {
        {"byte 26 after the last line", "A\r\nB\r\n\x1a", 2},
        {"no byte 26", "A\r\nB\r\n", 2},
        {"bytes after byte 26 are never read", "A\r\n\x1a" "B\r\n", 1},
        {"a last line without its end is not a line", "A\r\nB", 1},
        {"empty file", "", 0},
        {"no line end at all", std::string(3000, 'z'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("E.PCS", c.bytes);
        EXPECT_EQ(ReadAll("E.PCS", 80).size(), c.lines);
    }
    // once the end is reported, every further read reports it again
    WriteFileBytes("E.PCS", "A\r\n");
    ASSERT_EQ(OpenPlantFile(Name("E.PCS").c_str(), -1), 0);
    char line[80];
    bool endOfFile = false;
    int stored = 0;
    ReadPlantLine(line, 80, endOfFile, stored);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadPlantLine(line, 80, endOfFile, stored), 0);
        EXPECT_TRUE(endOfFile);
    }
}

TEST_F(PlantFile, LinesAcrossBufferFillsAndVeryLongLines)
{
    // a 10,000-character line spans ten buffer fills; the next line is read whole behind it
    std::string bytes = std::string(1020, 'a') + "\r\nSPANS\r\n" + std::string(10000, 'b') + "\r\nLAST\r\n\x1a";
    WriteFileBytes("L.PCS", bytes);
    std::vector<std::string> lines = ReadAll("L.PCS", 80);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(80, 'a'));
    EXPECT_EQ(lines[1], "SPANS" + std::string(75, ' '));
    EXPECT_EQ(lines[2], std::string(80, 'b'));
    EXPECT_EQ(lines[3], "LAST" + std::string(76, ' '));
}

TEST_F(PlantFile, WrittenLinesLoseTrailingBlanksAndTheFileEndsWithByte26)
{
    EXPECT_EQ(WriteAll("W.PCS", {"ONE", "AB  ", std::string(80, ' '), ""}), 0);
    EXPECT_EQ(ReadFileBytes("W.PCS"), "ONE\r\nAB\r\n \r\n \r\n\x1a");
}

TEST_F(PlantFile, LongOutputGoesThroughTheBufferInPieces)
{
    ASSERT_EQ(OpenPlantFile(Name("BIG.PCS").c_str(), 0), 0);
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        std::string line(79, static_cast<char>('A' + i % 26));
        ASSERT_EQ(WritePlantLine(line.data(), 79), 0);
        expected += line + "\r\n";
    }
    ASSERT_EQ(EndPlantFileOutput(), 0);
    ClosePlantFile();
    EXPECT_EQ(ReadFileBytes("BIG.PCS"), expected + "\x1a");
}

TEST_F(PlantFile, OpenIsRefusedWhileAFileIsOpenOrForABlankName)
{
    WriteFileBytes("A.PCS", "A\r\n\x1a");
    WriteFileBytes("B.PCS", "B\r\n\x1a");
    ASSERT_EQ(OpenPlantFile(Name("A.PCS").c_str(), -1), 0);
    EXPECT_EQ(OpenPlantFile(Name("B.PCS").c_str(), -1), 1);
    // the open file is left alone
    char line[4];
    bool endOfFile = false;
    int stored = 0;
    ReadPlantLine(line, 4, endOfFile, stored);
    EXPECT_EQ(std::string(line, 4), "A   ");
    ClosePlantFile();
    ClosePlantFile();  // harmless when closed

    EXPECT_EQ(OpenPlantFile(Name(" A.PCS").c_str(), -1), 1);
    EXPECT_EQ(OpenPlantFile(std::string("\0A.PCS      ", 12).c_str(), -1), 1);
    EXPECT_NE(OpenPlantFile(Name("MISSING.PCS").c_str(), -1), 0);
    // reading and writing need an open file of their kind
    EXPECT_EQ(ReadPlantLine(line, 4, endOfFile, stored), 1);
    EXPECT_EQ(WritePlantLine("X", 1), 1);
    EXPECT_EQ(EndPlantFileOutput(), 1);
}

TEST_F(PlantFile, PathStopsThreeCharactersAfterTheDotOrAtABlank)
{
    WriteFileBytes("ABC.PCS", "PATH\r\n\x1a");
    EXPECT_EQ(ReadAll("ABC.PCSXY", 4), std::vector<std::string>{"PATH"});
    EXPECT_EQ(ReadAll("ABC.PCS XYZ", 4), std::vector<std::string>{"PATH"});
}

TEST_F(PlantFile, NamesMatchIgnoringCaseAndNewFilesAreUpperCase)
{
    WriteFileBytes("lower.pcs", "LOWER\r\n\x1a");
    EXPECT_EQ(ReadAll("LOWER.PCS", 5), std::vector<std::string>{"LOWER"});
    EXPECT_TRUE(PlantFileExists(Name("LOWER.PCS").c_str()));

    // writing an existing name replaces that file, whatever its case
    EXPECT_EQ(WriteAll("LOWER.PCS", {"NEW"}), 0);
    EXPECT_EQ(ReadFileBytes("lower.pcs"), "NEW\r\n\x1a");
    EXPECT_FALSE(std::filesystem::exists("LOWER.PCS"));

    EXPECT_EQ(WriteAll("fresh.pcs", {"F"}), 0);
    EXPECT_TRUE(std::filesystem::exists("FRESH.PCS"));
    EXPECT_FALSE(PlantFileExists(Name("OTHER.PCS").c_str()));
}

TEST_F(PlantFile, OnlyRegularFilesAreReadOrReplaced)
{
    std::filesystem::create_directory("X.PCS");
    std::filesystem::create_directory("Y.PCS");
    ASSERT_EQ(mkfifo("F.PCS", 0644), 0);
    for (const char* name : {"X.PCS", "F.PCS"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(OpenPlantFile(Name(name).c_str(), -1), 0);  // a FIFO must not block the open
        EXPECT_FALSE(PlantFileExists(Name(name).c_str()));
    }
    EXPECT_NE(OpenPlantFile(Name("Y.PCS").c_str(), 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory("Y.PCS"));
    // a regular file of another case is preferred to a directory of the exact name
    WriteFileBytes("x.pcs", "REGULAR\r\n\x1a");
    EXPECT_EQ(ReadAll("X.PCS", 7), std::vector<std::string>{"REGULAR"});
}

TEST_F(PlantFile, SavingOverASymbolicLinkWritesTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    fs::create_directory("store");
    WriteFileBytes("store/REAL.PCS", "OLD\r\n\x1a");
    chmod("store/REAL.PCS", 0640);
    fs::create_symlink("store/REAL.PCS", "LINK.PCS");   // relative to the link's own folder
    fs::create_symlink("LINK.PCS", "CHAIN.PCS");        // a link to a link
    fs::create_symlink(fs::absolute("store/NEW.PCS"), "AHEAD.PCS");  // to a file not made yet

    EXPECT_EQ(WriteAll("link.pcs", {"THROUGH LINK"}), 0);
    EXPECT_TRUE(fs::is_symlink("LINK.PCS"));
    EXPECT_EQ(ReadFileBytes("store/REAL.PCS"), "THROUGH LINK\r\n\x1a");
    struct stat info;
    ASSERT_EQ(stat("store/REAL.PCS", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    EXPECT_EQ(WriteAll("CHAIN.PCS", {"THROUGH CHAIN"}), 0);
    EXPECT_TRUE(fs::is_symlink("CHAIN.PCS"));
    EXPECT_TRUE(fs::is_symlink("LINK.PCS"));
    EXPECT_EQ(ReadFileBytes("store/REAL.PCS"), "THROUGH CHAIN\r\n\x1a");

    EXPECT_EQ(WriteAll("AHEAD.PCS", {"CREATED"}), 0);
    EXPECT_TRUE(fs::is_symlink("AHEAD.PCS"));
    EXPECT_EQ(ReadFileBytes("store/NEW.PCS"), "CREATED\r\n\x1a");

    // no temporary file is left in either folder
    for (const char* folder : {".", "store"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

    // a loop of links cannot be saved to, and stays as it was
    fs::create_symlink("LOOPB.PCS", "LOOPA.PCS");
    fs::create_symlink("LOOPA.PCS", "LOOPB.PCS");
    EXPECT_NE(WriteAll("LOOPA.PCS", {"NOWHERE"}), 0);
    EXPECT_TRUE(fs::is_symlink("LOOPA.PCS"));
}

TEST_F(PlantFile, FailedSaveLeavesTheEarlierFileAsItWas)
{
    const std::string earlier = "EARLIER\r\n\x1a";
    WriteFileBytes("KEEP.PCS", earlier);
    chmod("KEEP.PCS", 0640);
    {
        // the full 1024-byte buffer is written out on the 13th line of 79 characters and fails there
        plant_test::FileSizeLimit limit(100);
        ASSERT_EQ(OpenPlantFile(Name("KEEP.PCS").c_str(), 0), 0);
        int status = 0;
        std::string line(79, 'n');
        for (int i = 0; i < 30 && status == 0; ++i) status = WritePlantLine(line.data(), 79);
        EXPECT_NE(status, 0);
        ClosePlantFile();
    }
    {
        // a short file fails at the end of the output instead
        plant_test::FileSizeLimit limit(5);
        ASSERT_EQ(OpenPlantFile(Name("KEEP.PCS").c_str(), 0), 0);
        ASSERT_EQ(WritePlantLine("NEW CONTENT", 11), 0);
        EXPECT_NE(EndPlantFileOutput(), 0);
        ClosePlantFile();
    }
    // output that was never ended changes nothing either
    ASSERT_EQ(OpenPlantFile(Name("KEEP.PCS").c_str(), 0), 0);
    ASSERT_EQ(WritePlantLine("ABANDONED", 9), 0);
    ClosePlantFile();

    EXPECT_EQ(ReadFileBytes("KEEP.PCS"), earlier);
    // and no temporary file is left behind
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "KEEP.PCS");
    }
    EXPECT_EQ(entries, 1);

    // a save that works keeps the file's permissions
    EXPECT_EQ(WriteAll("KEEP.PCS", {"REPLACED"}), 0);
    EXPECT_EQ(ReadFileBytes("KEEP.PCS"), "REPLACED\r\n\x1a");
    struct stat info;
    ASSERT_EQ(stat("KEEP.PCS", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PlantFile, UnreadableFileAndReadOnlyDirectory)
{
    if (plant_test::RunningAsRoot()) GTEST_SKIP() << "permission checks do not apply to root";
    WriteFileBytes("SECRET.PCS", "S\r\n\x1a");
    chmod("SECRET.PCS", 0);
    EXPECT_NE(OpenPlantFile(Name("SECRET.PCS").c_str(), -1), 0);
    EXPECT_TRUE(PlantFileExists(Name("SECRET.PCS").c_str()));

    WriteFileBytes("OLD.PCS", "OLD\r\n\x1a");
    chmod(".", 0555);
    // an existing writable file opens for writing, but the replacement cannot be made: the save fails
    ASSERT_EQ(OpenPlantFile(Name("OLD.PCS").c_str(), 0), 0);
    ASSERT_EQ(WritePlantLine("NEW", 3), 0);
    EXPECT_NE(EndPlantFileOutput(), 0);
    ClosePlantFile();
    // a new name cannot be created at all
    EXPECT_NE(OpenPlantFile(Name("NEW.PCS").c_str(), 0), 0);
    chmod(".", 0755);
    EXPECT_EQ(ReadFileBytes("OLD.PCS"), "OLD\r\n\x1a");
}

}  // namespace

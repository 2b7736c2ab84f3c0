// Printer destinations and the spool file's life: created new, written in 512-byte pieces, byte 26 last.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "record/plant.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "support/file_size_limit.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

class Printer : public ::testing::Test {
protected:
    void SetUp() override { StartSession(); }
    void TearDown() override { ResetPrinterForTest(); }
    TempDir dir;
};

TEST_F(Printer, SpoolFileIsCreatedUpperCasedAndCompletedWhenClosed)
{
    EXPECT_EQ(SetPrinterDestination("out.lst"), 0);
    EXPECT_EQ(ScreenLine(1), "printer output spooled to: OUT.LST");
    PrintText("line<");
    PrintText("prompt_");
    PrintFormFeed();
    // less than 512 bytes: nothing reaches the file before it is closed
    EXPECT_EQ(ReadFileBytes("OUT.LST"), "");
    EXPECT_EQ(SetPrinterDestination("PRN"), 0);
    EXPECT_EQ(ScreenLine(2), "printer output terminated to: OUT.LST");
    EXPECT_EQ(ScreenLine(3), "printer output spooled to: PRN");
    EXPECT_EQ(ReadFileBytes("OUT.LST"), "line\r\nprompt\f\x1a");
}

TEST_F(Printer, SpoolBufferIsWrittenInPiecesOf512Bytes)
{
    ASSERT_EQ(SetPrinterDestination("BIG.LST"), 0);
    for (int i = 0; i < 513; ++i) PrintChar('x');
    EXPECT_EQ(ReadFileBytes("BIG.LST").size(), 512u);
    for (int i = 0; i < 511; ++i) PrintChar('y');  // exactly fills the buffer again
    SetPrinterDestination("PRN");
    std::string bytes = ReadFileBytes("BIG.LST");
    ASSERT_EQ(bytes.size(), 1025u);
    EXPECT_EQ(bytes.back(), '\x1a');
}

TEST_F(Printer, AnExistingFileIsRefusedAndLeftAsItWas)
{
    WriteFileBytes("OLD.LST", "keep me");
    EXPECT_EQ(SetPrinterDestination("old.lst"), 2);
    EXPECT_EQ(ScreenLine(2), "spool failure - unable to create/open new file");
    PrintText("dropped?<");
    EXPECT_EQ(ReadFileBytes("OLD.LST"), "keep me");
    EXPECT_EQ(Printed(), "dropped?\r\n");  // routing stays on the printer
}

TEST_F(Printer, ADirectoryOrAMissingFolderCannotBeASpoolFile)
{
    std::filesystem::create_directory("D.LST");
    EXPECT_EQ(SetPrinterDestination("d.lst"), 2);
    EXPECT_EQ(SetPrinterDestination("nothere\\x.lst"), 2);
    EXPECT_EQ(SetPrinterDestination(""), 2);
}

TEST_F(Printer, NamesAreCutAtTheFirstCharacterNotAllowed)
{
    EXPECT_EQ(SetPrinterDestination("a-b"), 0);
    EXPECT_TRUE(std::filesystem::exists("A"));
    SetPrinterDestination("PRN");
    // a drive letter means the current directory and a backslash is a folder separator
    std::filesystem::create_directory("SUB");
    EXPECT_EQ(SetPrinterDestination("c:sub\\r.lst"), 0);
    SetPrinterDestination("PRN");
    EXPECT_TRUE(std::filesystem::exists("SUB/R.LST"));
    // the drive's root folder is the current directory as well
    EXPECT_EQ(SetPrinterDestination("c:\\sub\\r2.lst"), 0);
    SetPrinterDestination("PRN");
    EXPECT_TRUE(std::filesystem::exists("SUB/R2.LST"));
    EXPECT_EQ(SetPrinterDestination("c:\\"), 2);
}

TEST_F(Printer, TooLongANameIsASyntaxError)
{
    EXPECT_EQ(SetPrinterDestination(std::string(128, 'A')), 0);  // 128 characters are still a name
    SetPrinterDestination("PRN");
    ClearScreen();
    EXPECT_EQ(SetPrinterDestination(std::string(129, 'A')), 1);
    EXPECT_EQ(ScreenLine(1), "spool failure - syntax error");
    PrintText("x<");
    EXPECT_EQ(Printed(), "x\r\n");
}

TEST_F(Printer, NulDiscardsAndConShowsPrintedTextOnTheScreen)
{
    EXPECT_EQ(SetPrinterDestination("nul"), 0);
    PrintText("gone<");
    EXPECT_EQ(Printed(), "");
    ClearScreen();
    EXPECT_EQ(SetPrinterDestination("con"), 0);
    EXPECT_EQ(ScreenLine(1), "printer output spooled to: CON");
    PrintText("seen<");
    EXPECT_EQ(ScreenLine(2), "seen");
}

TEST_F(Printer, PrintTextSendsLineEndsOnlyForTheNewLineMarker)
{
    PrintText("abc<");
    PrintText("def_");
    PrintText("__$ <-unit _");
    PrintText("1->_");
    PrintText("<");
    EXPECT_EQ(Printed(), "abc\r\ndef <-unit 1->\r\n");
}

TEST_F(Printer, AbandonedSpoolFileEndsAsTheExitSequenceEndsIt)
{
    // a signal completes the file: the exit sequence's form feed while printing is on, then byte 26
    for (bool printing : {false, true}) {
        ResetPrinterForTest();
        std::filesystem::remove("SIG.LST");
        session.printResults = printing;
        ASSERT_EQ(SetPrinterDestination("SIG.LST"), 0);
        PrintText("partial<");
        AbandonSpoolFile();
        EXPECT_EQ(ReadFileBytes("SIG.LST"), printing ? "partial\r\n\f\x1a" : "partial\r\n\x1a");
    }
}

TEST_F(Printer, AWriteFailureIsShownWhenTheFileIsClosedAndNothingMoreIsWritten)
{
    ASSERT_EQ(SetPrinterDestination("FULL.LST"), 0);
    {
        FileSizeLimit limit(600);  // the second 512-byte block is cut short, as on a full disk
        for (int i = 0; i < 1500; ++i) PrintChar(static_cast<char>('a' + i % 26));
        EXPECT_TRUE(SpoolWriteFailed());
    }
    // room again: still nothing is written, so the file stays an exact beginning of the output
    PrintText("later<");
    EXPECT_EQ(SetPrinterDestination("PRN"), 0);
    std::string expected;
    for (int i = 0; i < 600; ++i) expected += static_cast<char>('a' + i % 26);
    EXPECT_EQ(ReadFileBytes("FULL.LST"), expected);
    EXPECT_EQ(ScreenLine(2), "printer output terminated to: FULL.LST");
    EXPECT_EQ(ScreenLine(3), "spool failure - unable to write file");
    EXPECT_EQ(ScreenLine(4), "printer output spooled to: PRN");
    EXPECT_TRUE(SpoolWriteFailed());
}

TEST_F(Printer, ASpoolFileThatIsWrittenShowsNoFailure)
{
    ASSERT_EQ(SetPrinterDestination("FINE.LST"), 0);
    for (int i = 0; i < 1500; ++i) PrintChar('x');
    SetPrinterDestination("PRN");
    EXPECT_FALSE(SpoolWriteFailed());
    EXPECT_EQ(FindOnScreen("spool failure"), 0);
}

}  // namespace

namespace {

// The line's bytes as a text of markers it does not hold: the way sink lines were once shown.
std::string WithMarkersOfItsOwn(std::string line)
{
    for (char& c : line)
        if (c == '\0') c = ' ';
    char free[2];
    for (int c = 1, found = 0; found < 2; ++c)
        if (line.find(static_cast<char>(c)) == std::string::npos) free[found++] = static_cast<char>(c);
    return std::string("_") + free[0] + free[1] + line + free[1];
}

}  // namespace

// Markers, a NUL and the codes a marker would take are shown and printed as themselves; a line of
// 80 characters moves down once, a longer one is cut, and one that meets the screen's edge goes on
// below it, as PutText and PrintText show the same bytes with markers of their own.
TEST_F(Printer, SinkLinesAreShownAndPrintedByteForByte)
{
    const std::string lines[] = {
        std::string("a_b<c") + '\0' + "d\x01\x02\x03 end",
        std::string(80, 'x'),
        std::string(79, 'y') + "zz",
        "",
        "tail",
    };
    for (const char* before : {"", "from column 70 ......................................................._"}) {
        SCOPED_TRACE(before);
        session.printResults = true;
        ClearScreen();
        PutText(before);
        Printed().clear();
        DisplayAndPrintSink shown;
        for (const std::string& line : lines) shown.Line(line);
        const std::string screenShown = ScreenText(), printed = Printed();
        const int row = screen.row, column = screen.column;
        EXPECT_EQ(printed.substr(0, 16), "a_b<c d\x01\x02\x03 end\r\n");

        ClearScreen();
        PutText(before);
        Printed().clear();
        for (const std::string& line : lines) DisplayAndPrint(WithMarkersOfItsOwn(line.substr(0, lineLength)));
        EXPECT_EQ(screenShown, ScreenText());
        EXPECT_EQ(printed, Printed());
        EXPECT_EQ(row, screen.row);
        EXPECT_EQ(column, screen.column);

        Printed().clear();
        PrintSink sink;
        for (const std::string& line : lines) sink.Line(line);
        EXPECT_EQ(Printed(), printed);
    }
    session.printResults = false;

    // into a spool file, across the 512 bytes its buffer holds
    ASSERT_EQ(SetPrinterDestination("SINK.LST"), 0);
    std::string expected;
    PrintSink sink;
    for (int i = 0; i < 10; ++i) {
        for (const std::string& line : lines) sink.Line(line);
        expected += std::string("a_b<c d\x01\x02\x03 end\r\n") + std::string(80, 'x') + "\r\n" +
                    std::string(79, 'y') + "z\r\n\r\ntail\r\n";
    }
    SetPrinterDestination("PRN");
    EXPECT_EQ(ReadFileBytes("SINK.LST"), expected + "\x1a");
}

// The console model: marker conventions, wrapping and scrolling, the line readers and the echo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "record/plant.h"
#include "shell/backends.h"
#include "shell/console.h"

#include "shell/program_plant.h"
#include "text/text.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override { StartSession(); }
    void MoveTo(int row, int column)  // 1-based row, 0-based column as the cursor counts them
    {
        screen.row = row - 1;
        screen.column = column;
    }
};

TEST_F(Console, StopMarkerLeavesTheCursorBehindTheText)
{
    PutText("enter number_ignored");
    EXPECT_EQ(ScreenLine(1), "enter number");
    EXPECT_EQ(screen.row, 0);
    EXPECT_EQ(screen.column, 12);
}

TEST_F(Console, NewLineMarkerMovesToTheNextLineAndEndsTheText)
{
    PutText("first<second");
    PutText("x<");
    EXPECT_EQ(ScreenLine(1), "first");
    EXPECT_EQ(ScreenLine(2), "x");
    EXPECT_EQ(screen.row, 2);
    EXPECT_EQ(screen.column, 0);
}

TEST_F(Console, CustomMarkersShowTheDefaultMarkersLiterally)
{
    PutText("__$ a<b$c");
    EXPECT_EQ(ScreenLine(1), " a<b");
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 0);
}

TEST_F(Console, NulEndsATextLikeTheStopMarker)
{
    PutText(std::string_view("ab\0cd", 5));
    EXPECT_EQ(ScreenLine(1), "ab");
    EXPECT_EQ(screen.column, 2);
}

TEST_F(Console, ControlCharactersInATextAreGlyphs)
{
    PutText("a\tb\rc<");
    EXPECT_EQ(ScreenLine(1), "a\tb\rc");
}

TEST_F(Console, ExactlyEightyCharactersThenNewLineMoveDownOnce)
{
    PutText(std::string(80, 'x') + "<");
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 0);
    PutText(std::string(81, 'y') + "<");  // wraps once, then the marker
    EXPECT_EQ(ScreenLine(3), "y");
    EXPECT_EQ(screen.row, 3);
}

TEST_F(Console, NewLineOnTheLastLineScrollsTheScreen)
{
    PutText("top<");
    MoveTo(25, 0);
    PutText("bottom<");
    EXPECT_EQ(ScreenLine(24), "bottom");
    EXPECT_EQ(ScreenLine(25), "");
    EXPECT_EQ(ScreenLine(1), "");  // "top" scrolled away
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.column, 0);
}

TEST_F(Console, WritingPastColumnEightyOfLineTwentyFiveScrolls)
{
    MoveTo(25, 78);
    PutText("abc_");
    EXPECT_EQ(ScreenLine(24).substr(78), "ab");
    EXPECT_EQ(ScreenLine(25), "c");
}

TEST_F(Console, ClearLineBlanksTheCursorLine)
{
    PutText("keep<gone_");
    ClearLine();
    EXPECT_EQ(ScreenLine(1), "keep");
    EXPECT_EQ(ScreenLine(2), "");
    EXPECT_EQ(screen.column, 0);
}

TEST_F(Console, ReadLineHoldsWhatWasTypedAndReportsFitOnTheLine)
{
    char buffer[8];
    Memory().AddKeys(std::string("abcdefghij") + "\b" + "Z\n");
    MoveTo(1, 58);
    EXPECT_EQ(ReadLine(buffer, 8), 0);
    // past eight characters the keys are ignored; Backspace then removed the eighth
    EXPECT_EQ(std::string(buffer, 8), "abcdefgZ");
    EXPECT_EQ(Memory().tones, 0);
    EXPECT_EQ(screen.row, 1);
    MoveTo(1, 72);
    EXPECT_EQ(ReadLine(buffer, 8), 2);
    EXPECT_EQ(ReadLine(buffer, 256), 1);
}

TEST_F(Console, ReadLineBackspaceAtTheStartDoesNothingAndCaseIsKept)
{
    char buffer[4];
    Memory().AddKeys("\bab\n");
    EXPECT_EQ(ReadLine(buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 4), "ab  ");
    EXPECT_EQ(ScreenLine(1), "ab");
}

TEST_F(Console, GetKeyEchoUpperCasesAndExtendedKeysKeepTheirCode)
{
    Memory().AddKeys("aA");
    Memory().AddKey(keyUp);
    EXPECT_EQ(GetKeyEcho(), 65);
    EXPECT_EQ(GetKeyEcho(), 65);
    EXPECT_EQ(GetKeyEcho(), 128 + 72);
    EXPECT_EQ(ScreenLine(1), "AA\xC8");
}

TEST_F(Console, TeletypeEchoInterpretsCarriageReturnLineFeedAndBackspace)
{
    TeletypeText("abc\rX\nY\bZ");
    EXPECT_EQ(ScreenLine(1), "Xbc");
    EXPECT_EQ(ScreenLine(2), " Z");  // a line feed keeps the column
}

TEST_F(Console, ConsoleLineEditsRecallsAndFillsTheLineBuffer)
{
    Memory().AddKeys("12 4");
    Memory().AddKey(keyLeft);
    Memory().AddKeys("3");  // inserted before the 4
    Memory().AddKey(keyHome);
    Memory().AddKey(keyDelete);
    Memory().AddKeys("\n");
    PutText("prompt _");
    EXPECT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 6), "2 34  ");
    EXPECT_EQ(ScreenLine(1), "prompt 2 34");
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 0);

    Memory().AddKey(keyUp);
    Memory().AddKeys("\n");
    EXPECT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 4), "2 34");
}

TEST_F(Console, ConsoleLineFailsAtTheEndOfInput)
{
    Memory().AddKeys("12");
    EXPECT_NE(ReadConsoleLine(), 0);
}

TEST_F(Console, ConsoleLineKeepsEightyCharactersAndWrapsOnScreen)
{
    PutText(std::string(50, '-') + "_");
    Memory().AddKeys(std::string(90, '7') + "\n");
    EXPECT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 80), std::string(80, '7'));
    EXPECT_EQ(ScreenLine(2), std::string(50, '7'));
    EXPECT_EQ(screen.row, 2);
}

TEST_F(Console, WaitToContinueTakesAnyKeyAndClearsItsLine)
{
    Memory().AddKeys("x");
    WaitToContinue();
    EXPECT_EQ(ScreenLine(1), "");
    EXPECT_EQ(Memory().nextKey, 1u);
}

TEST_F(Console, AKeyReadAtTheEndOfInputEndsTheDialogWithoutEndingTheRun)
{
    // the exit sequence is the program's, run once after the dialogs have unwound
    EXPECT_THROW(GetKey(), InputEnded);
    EXPECT_FALSE(Memory().finished);
}

TEST_F(Console, KeyPressedDiscardsTheWaitingKey)
{
    Memory().AddKeys("q");
    EXPECT_FALSE(KeyPressed());
    Memory().keyWaitingFromCall = 2;
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(Memory().nextKey, 1u);
}

TEST_F(Console, ToneOnlyCountsTheLowEightBitsOfItsTicks)
{
    struct {
        int frequency, ticks;
        int heardFrequency, heardTicks;
    } cases[] = {
        {32, 10, 32, 10}, {440, 266, 440, 10}, {10, 255, 19, 255}, {0, 5, 0, 5}, {18, 256, 19, 0},
    };
    for (auto c : cases) {
        Tone(c.frequency, c.ticks);
        EXPECT_EQ(Memory().lastFrequency, c.heardFrequency) << c.frequency << " Hz, " << c.ticks << " ticks";
        EXPECT_EQ(Memory().lastTicks, c.heardTicks) << c.frequency << " Hz, " << c.ticks << " ticks";
    }
    ErrorTone();
    EXPECT_EQ(Memory().lastFrequency, 32);
    EXPECT_EQ(Memory().lastTicks, 10);
}

TEST_F(Console, ReadLineIsOneWaitInTheTranscript)
{
    // the keys typed into the field refresh the display; only the screen before the line and after
    // it are transcript entries
    char buffer[4];
    Memory().AddKeys("abc\nx");
    PutText("name _");
    ASSERT_EQ(ReadLine(buffer, 4), 0);
    GetKey();
    EXPECT_EQ(Memory().transcript, "name\n\f\nname abc\n\f\n");
}

TEST_F(Console, LiteralConsoleLinesKeepEveryKeyUpToEnter)
{
    SetLiteralConsoleLines(true);
    Memory().AddKeys("1\t2\x7f");
    Memory().AddKey(keyLeft);
    Memory().AddKeys("\x1b" "3\n");
    ASSERT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 8), "1\t2\x7f\xcb\x1b" "3 ");
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 0);
    Memory().AddKeys(std::string(90, '7') + "\n");
    ASSERT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 80), std::string(80, '7'));
}

TEST_F(Console, ConsoleLineRefusesKeysWithoutACharacterAndKeepsTypedGlyphs)
{
    // F1, PgUp, Insert and F10 have no character: the error tone, nothing stored. The code page
    // characters with the same codes (187, 201, 210, 196) are typed characters and are kept.
    Memory().AddKeys("1");
    for (int key : {keyExtended + 59, keyPageUp, keyInsert, keyExtended + 68}) Memory().AddKey(key);
    Memory().AddKeys("2\xbb\xc9\xd2\xc4\n");
    ASSERT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 7), "12\xbb\xc9\xd2\xc4 ");
    EXPECT_EQ(Memory().tones, 4);
    // typed glyphs whose codes are those of the editing keys (Left, Home) are characters too
    Memory().AddKeys("\xcb\xc7\n");
    ASSERT_EQ(ReadConsoleLine(), 0);
    EXPECT_EQ(std::string(session.lineBuffer, 3), "\xcb\xc7 ");
}

TEST_F(Console, ReadLineStoresKeysWithoutACharacterAsTheirCode)
{
    char buffer[4];
    Memory().AddKey(keyExtended + 59);  // F1
    Memory().AddKeys("A\n");
    ASSERT_EQ(ReadLine(buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 4), "\xbb" "A  ");
    EXPECT_EQ(Memory().tones, 0);
}

TEST(Transcript, EachCellIsTheUtf8OfItsCodePageGlyph)
{
    ResetConsole();
    // a title holding an escape sequence, a bell and the 8-bit CSI shows them as glyphs
    PutText("\x1b[2J\x07\x9b\x7f<");
    // trailing cells that show blank (code 0 and the blank) are dropped like trailing blanks
    PutText(std::string("x\0 \0", 4) + "<");
    EXPECT_EQ(TranscriptEntry(screen), "\u2190[2J\u2022\u00a2\u2302\nx\n\f\n");
    // every code: the glyph's UTF-8, and no byte below 32 in the entry but its line ends and form feed
    ResetConsole();
    for (int code = 0; code < 256; ++code) screen.cells[code / 64][code % 64] = static_cast<uint8_t>(code);
    std::string entry = TranscriptEntry(screen);
    for (char c : entry) EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\n' || c == '\f') << int(c);
    EXPECT_EQ(entry.rfind(" \u263a\u263b\u2665", 0), 0u);       // codes 0 to 3
    EXPECT_NE(entry.find(" !\"#$%"), std::string::npos);          // 32 to 37
    EXPECT_NE(entry.find("}~\u2302\n\u00c7\u00fc"), std::string::npos);  // 125 to 129
    EXPECT_TRUE(entry.ends_with("\u25a0\u00a0\n\f\n"));            // 254 and 255
    // the printable characters are themselves, so transcripts of ordinary screens are unchanged
    ResetConsole();
    PutText("BRONA/V2.5: ~{|}<");
    EXPECT_EQ(TranscriptEntry(screen), "BRONA/V2.5: ~{|}\n\f\n");
}

TEST(CommandLineWord, WordsEndAtBlanksAndCommasInTheCaseTyped)
{
    char word[12];
    SetCommandLine(" out.lst,second  fourth");
    CommandLineWord(1, word);
    EXPECT_EQ(std::string(word, 12), "out.lst     ");
    CommandLineWord(2, word);
    EXPECT_EQ(std::string(word, 12), "second      ");
    CommandLineWord(3, word);  // two separators enclose an empty word
    EXPECT_EQ(std::string(word, 12), std::string(12, ' '));
    CommandLineWord(4, word);
    EXPECT_EQ(std::string(word, 12), "fourth      ");
    CommandLineWord(5, word);
    EXPECT_EQ(std::string(word, 12), std::string(12, ' '));
    SetCommandLine(" " + std::string(200, 'a'));
    CommandLineWord(1, word);
    EXPECT_EQ(std::string(word, 12), std::string(12, 'a'));
    SetCommandLine("");
    CommandLineWord(1, word);
    EXPECT_EQ(std::string(word, 12), std::string(12, ' '));
}

TEST(TextOperations, TrimmedLengthIgnoresTrailingBlanksAndNul)
{
    EXPECT_EQ(TrimmedLength("      ", 6), 0);
    char name[12] = {'A', 'B', '.', 'P', 'C', 'S', '\0', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(TrimmedLength(name, 12), 6);
    EXPECT_EQ(IndexOf('.', name, 12), 3);
    EXPECT_EQ(IndexOf('x', name, 12), 0);
    char text[5] = {'a', 'B', 'z', '1', '{'};
    UpperCase(text, 4);
    EXPECT_EQ(std::string(text, 5), "ABZ1{");
}

}  // namespace

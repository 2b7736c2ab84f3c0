// The plant file dialogue: the list with its titles, choosing by number or name, every refusal,
// the advice when there are no files, and the overwrite question when saving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plant/file_dialogue.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "plant/plant_test_support.h"
#include "shell/console.h"

#include "support/session.h"

using namespace brona::detail;

namespace {

class FileDialogue : public ::testing::Test {
protected:
    void TearDown() override { ClosePlantFile(); }

    // Runs the dialogue on these keys; false when it quits or the keys run out.
    bool Choose(FilePurpose purpose, const std::string& keys)
    {
        StartSession(keys);
        try {
            return ChoosePlantFile(purpose);
        } catch (const InputEnded&) {
            ended_ = true;
            return false;
        }
    }

    std::string Chosen() const
    {
        return std::string(DialogueFileName(), fileNameLength);
    }

    // After a prompt answered with Enter: the prompt's line (n = 0) and the lines n above it.
    std::string Above(int n) const { return ScreenLine(screen.row - n); }

    TempDir dir;
    bool ended_ = false;
};

TEST_F(FileDialogue, ListShowsPlantFilesInNameOrderWithTheirTitles)
{
    WriteFileBytes("b.pcs", "BEE PLANT\r\n\x1a");
    WriteFileBytes("A.PCS", "AYE PLANT\r\n2 <number of units\r\n\x1a");
    WriteFileBytes("C1.Pcs", "SEE\r\n\x1a");
    WriteFileBytes("1AB.PCS", std::string(70, 'T') + "\r\n\x1a");
    WriteFileBytes("CUT.PCS", "NO LINE END");  // what there is of the line stands as the title
    WriteFileBytes("EMPTY.PCS", "");
    // not plant files: too long a name, a character other than a letter or digit, a directory,
    // another extension, hidden
    WriteFileBytes("LONGNAME9.PCS", "X\r\n\x1a");
    WriteFileBytes("A_B.PCS", "X\r\n\x1a");
    WriteFileBytes("A.PCS.BAK", "X\r\n\x1a");
    WriteFileBytes(".H.PCS", "X\r\n\x1a");
    std::filesystem::create_directory("DIR.PCS");

    StartSession();
    int count = 0;
    ListPlantFiles(count);
    EXPECT_EQ(count, 6);
    const std::vector<std::string> expected = {
        "The available PCS-files are:",
        " 1  1AB       " + std::string(60, 'T'),
        " 2  A         AYE PLANT",
        " 3  B         BEE PLANT",
        " 4  C1        SEE",
        " 5  CUT       NO LINE END",
        " 6  EMPTY",
        "",
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ScreenLine(static_cast<int>(i) + 1), expected[i]);

    // a position leaves that name in the dialogue's field without listing anything
    ClearScreen();
    count = 3;
    ListPlantFiles(count);
    EXPECT_EQ(Chosen(), "B.PCS       ");
    EXPECT_EQ(ScreenText(), std::string(24, '\n'));
    count = 9;
    ListPlantFiles(count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(Chosen(), std::string(12, ' '));
}

TEST_F(FileDialogue, MarkerCharactersInATitleAreListedAsThemselves)
{
    // a '_' or '<' must neither end the list line early nor join the next file's line to it
    WriteFileBytes("A.PCS", std::string("UNIT_1 <A> \0B\r\n\x1a", 16));
    WriteFileBytes("B.PCS", "BEE\r\n\x1a");
    StartSession();
    int count = 0;
    ListPlantFiles(count);
    EXPECT_EQ(ScreenLine(2), " 1  A         UNIT_1 <A>  B");
    EXPECT_EQ(ScreenLine(3), " 2  B         BEE");
    EXPECT_EQ(screen.row, 3);
    EXPECT_EQ(screen.column, 0);
}

// Bytes this process has read so far, or -1 where the system does not say.
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST_F(FileDialogue, ListReadsNoMoreOfAFileThanItsTitle)
{
    // 16 MiB without a line end: the title is its first 60 characters, and the rest is not read
    WriteFileBytes("HUGE.PCS", std::string(16 << 20, 'H'));
    StartSession();
    long long before = BytesRead();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
    int count = 0;
    ListPlantFiles(count);
    EXPECT_LT(BytesRead() - before, 64 << 10);
    EXPECT_EQ(ScreenLine(2), " 1  HUGE      " + std::string(60, 'H'));
}

TEST_F(FileDialogue, NoFilesListsNothingOrSaysSorry)
{
    StartSession();
    int count = 0;
    ListPlantFiles(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ScreenText(), std::string(24, '\n'));
    count = 1;
    ListPlantFiles(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ScreenLine(1), "Sorry, there are no available PCS-files.");
}

TEST_F(FileDialogue, UnreadableFileIsListedWithAWarning)
{
    if (plant_test::RunningAsRoot()) GTEST_SKIP() << "permission checks do not apply to root";
    WriteFileBytes("LOCKED.PCS", "SECRET\r\n\x1a");
    chmod("LOCKED.PCS", 0);
    StartSession();
    int count = 0;
    ListPlantFiles(count);
    EXPECT_EQ(ScreenLine(2), " 1  LOCKED    WARNING: unable to access this file!");
}

TEST_F(FileDialogue, WithoutFilesReadingGivesTheAdviceAndQuits)
{
    EXPECT_FALSE(Choose(FilePurpose::Reading, " "));
    EXPECT_FALSE(ended_);
    const std::vector<std::string> expected = {
        "There  are  no  PCS  files in the current directory on the default drive. Either",
        "they are missing or you do not have the program and PCS files  together  in  the",
        "same place. I suggest that you exit BRONA and look for them, then set your drive",
        "(ie. C:) and directory (ie. CD\\THISPATH) from DOS.",
        "",
        "",  // the wait's prompt, cleared after the key
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ScreenLine(static_cast<int>(i) + 1), expected[i]);
    EXPECT_EQ(screen.row, 5);
}

TEST_F(FileDialogue, EveryRefusalShowsItsMessageAndAsksAgain)
{
    struct Case {
        std::string answer;
        const char* message;
    };
    const Case cases[] = {
        {"0", "there is no such file (try ? for help)"},
        {"3", "there is no such file (try ? for help)"},
        {"99999999", "there is no such file (try ? for help)"},
        {"1AB", "illegal file name (try ? for help)"},
        {"A-B", "illegal file name (try ? for help)"},
        {"??", "illegal file name (try ? for help)"},
        {".PCS", "illegal file name (try ? for help)"},
        {"prn", "reserved file name (try ? for help)"},
        {"LPT1", "reserved file name (try ? for help)"},
        {"Brona", "reserved file name (try ? for help)"},
        {"ZZZ", "unable to access file (try ? for help)"},
        {"FOLDER", "unable to access file (try ? for help)"},
        // a NUL key behind a name is trimmed like a blank, but must not end the name short of ".PCS"
        {std::string("AB\0", 3), "illegal file name (try ? for help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFileBytes("A.PCS", "AYE\r\n\x1a");
        WriteFileBytes("B.PCS", "BEE\r\n\x1a");
        WriteFileBytes("AB", "NOT A PLANT FILE\r\n\x1a");
        std::filesystem::create_directory("FOLDER.PCS");
        // the answer, then a blank answer to the repeated prompt, which quits
        EXPECT_FALSE(Choose(FilePurpose::Reading, c.answer + "\n\n"));
        EXPECT_FALSE(ended_);
        EXPECT_EQ(Above(2), c.message);
        EXPECT_EQ(Above(1), "");
        EXPECT_EQ(Above(0), "select one of the above (name or number) or blank to quit");
        EXPECT_EQ(Memory().tones, 0);
    }
}

TEST_F(FileDialogue, NumbersAndNamesChooseTheFile)
{
    for (const char* name : {"A.PCS", "B.PCS", "ABC.PCS", "AB.PCS", "ABCDEFGH.PCS"})
        WriteFileBytes(name, std::string(name) + "\r\n\x1a");
    struct Case {
        const char* answer;
        const char* chosen;
    };
    const Case cases[] = {
        {"2", "AB.PCS      "},
        {"1 2", "A.PCS       "},  // a number followed by other numbers: the first counts
        {" 5", "B.PCS       "},
        {"abc", "ABC.PCS     "},
        {"AB CD", "AB.PCS      "},
        {"ABCDEFGH", "ABCDEFGH.PCS"},
        {"a", "A.PCS       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(Choose(FilePurpose::Reading, std::string(c.answer) + "\n"));
        EXPECT_EQ(Chosen(), c.chosen);
        // the chosen file is open for reading
        char line[12];
        bool endOfFile = false;
        int stored = 0;
        EXPECT_EQ(ReadPlantLine(line, 12, endOfFile, stored), 0);
        EXPECT_EQ(std::string(line, static_cast<size_t>(stored)), std::string(c.chosen).substr(0, std::string(c.chosen).find(' ')));
        ClosePlantFile();
    }
    // the prompt's answer field holds 8 characters: the ninth is ignored
    ASSERT_TRUE(Choose(FilePurpose::Reading, "ABCDEFGHI\n"));
    EXPECT_EQ(Chosen(), "ABCDEFGH.PCS");
}

TEST_F(FileDialogue, QuestionMarkShowsTheListAgainAndBlankQuits)
{
    WriteFileBytes("A.PCS", "AYE\r\n\x1a");
    EXPECT_FALSE(Choose(FilePurpose::Reading, "ZZZ\n?\n\n"));
    EXPECT_FALSE(ended_);
    EXPECT_EQ(ScreenLine(1), "The available PCS-files are:");
    EXPECT_EQ(ScreenLine(2), " 1  A         AYE");
    EXPECT_EQ(ScreenLine(4), "select one of the above (name or number) or blank to quit");
    EXPECT_EQ(FindOnScreen("unable to access"), 0);
}

TEST_F(FileDialogue, SavingAsksBeforeOverwritingAFile)
{
    WriteFileBytes("A.PCS", "AYE\r\n\x1a");
    // N goes back to the prompt; a key other than Y or N sounds the tone and asks again
    ASSERT_TRUE(Choose(FilePurpose::Saving, "A\nNa\nxY"));
    EXPECT_EQ(Memory().tones, 1);
    EXPECT_EQ(ScreenLine(4), "select one of the above (name or number), a new file, or blank to quit A");
    EXPECT_EQ(ScreenLine(5), "file already exists - are you sure you want to overwrite?(Y/N)N");
    EXPECT_EQ(ScreenLine(6), "");
    EXPECT_EQ(ScreenLine(7), "select one of the above (name or number), a new file, or blank to quit a");
    EXPECT_EQ(ScreenLine(8), "file already exists - are you sure you want to overwrite?(Y/N)Y");
    EXPECT_EQ(Chosen(), "A.PCS       ");
    EXPECT_EQ(WritePlantLine("NEW", 3), 0);
    EXPECT_EQ(EndPlantFileOutput(), 0);
    ClosePlantFile();
    EXPECT_EQ(ReadFileBytes("A.PCS"), "NEW\r\n\x1a");

    // by number, and a new name without the question; an empty directory still asks for a name
    ASSERT_TRUE(Choose(FilePurpose::Saving, "1\nY"));
    EXPECT_NE(FindOnScreen("file already exists"), 0);
    ClosePlantFile();
    std::filesystem::remove("A.PCS");
    ASSERT_TRUE(Choose(FilePurpose::Saving, "NEW\n"));
    EXPECT_EQ(ScreenLine(2), "select one of the above (name or number), a new file, or blank to quit NEW");
    EXPECT_EQ(FindOnScreen("file already exists"), 0);
    ClosePlantFile();
}

TEST_F(FileDialogue, SavingWhereNoFileCanBeMadeSoundsTheToneAndAsksAgain)
{
    std::filesystem::create_directory("FOLDER.PCS");
    EXPECT_FALSE(Choose(FilePurpose::Saving, "FOLDER\n\n"));
    EXPECT_EQ(Memory().tones, 1);
    EXPECT_NE(FindOnScreen("unable to access file (try ? for help)"), 0);
    EXPECT_EQ(FindOnScreen("file already exists"), 0);
}

}  // namespace

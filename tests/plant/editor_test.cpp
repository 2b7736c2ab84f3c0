// The describe/modify editor at the keyboard and replayed from a plant file: its screen, defaults,
// range checks and messages, connection lists, and the errors 1, 7 and 8.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plant/plant_io.h"
#include "plant/editor.h"
#include "record/plant.h"
#include "plant/plant_test_support.h"
#include "model/error_codes.h"
#include "shell/console.h"

#include "shell/program_plant.h"
#include "text/text.h"
#include "support/plants.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

using plant_test::FileOf;

namespace {

// Runs the editor on these keys from a fresh record (or the record as it is, keepRecord). When the
// keys run out, the next answer fails: readError for a line, the end of the run for a key.
void RunEditor(const std::string& keys, bool keepRecord = false)
{
    static std::unique_ptr<MemoryBackend> kept;
    if (keepRecord) {
        ResetConsole();
        kept = std::make_unique<MemoryBackend>(keys);
        UseBackend(kept.get());
    } else {
        StartSession(keys);
    }
    plant.errorCode = noError;
    try {
        EditPlant();
    } catch (const InputEnded&) {
    }
}

int Tones()
{
    return static_cast<MemoryBackend&>(ActiveBackend()).tones;
}

// Up to the connection list of a one-unit plant with one mechanical tower.
constexpr char oneUnitOneTower[] = "T\n1\n1\nM\n";

// n blank answers: the defaults of the next n value groups.
std::string Blanks(int n)
{
    return std::string(static_cast<size_t>(n), '\n');
}

class Editor : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(Editor, FirstRunScreenUpToTheFirstValueGroup)
{
    RunEditor("TEST\n1\n\nm\n");
    const std::vector<std::string> expected = {
        "describe/modify plant",
        "",
        "You must hit ENTER after any numbers.",
        "Do NOT hit ENTER after single character input (e.g. M/N or Y/N).",
        "",
        "",
        "enter 60-character title (blank to accept)",
        "TEST",
        "0 enter blank to accept these",
        "enter number of units (1-6) 1",
        "1 enter blank to accept these",
        "enter number of cooling towers (0-6)",
        "Mechanical (enter blank to accept)",
        "is tower 1 mechanical or natural draft?(M/N)M",
        " 1 0 0 0 0 0 enter blank to accept these",
        "which unit(s) is(are) connected to tower 1",
        "",
        " 1000    0    0    0    0    0 enter blank to accept these",
        "enter design load(s) [MW]",
    };
    std::string screenText;
    for (size_t i = 0; i < expected.size(); ++i) screenText += expected[i] + "\n";
    screenText += std::string(25 - expected.size() - 1, '\n');
    EXPECT_EQ(ScreenText(), screenText);
    EXPECT_EQ(plant.errorCode, readError);  // the keys ran out at the design loads
}

TEST_F(Editor, BlankAnswersGiveTheStartValues)
{
    // the tower kind is answered with Enter, every other question with an empty line
    RunEditor("FIRST\n1\n\n\r" + Blanks(1 + 13));
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(Tones(), 0);
    EXPECT_EQ(plant.design.unitCount, 1);
    EXPECT_EQ(plant.design.towerCount, 1);
    EXPECT_EQ(std::string(plant.design.title, 5), "FIRST");
    const UnitDesign& u = plant.design.units[0];
    ExpectStartDesign(u);
    EXPECT_EQ(u.towerLinks, 1);
    const TowerDesign& t = plant.design.towers[0];
    ExpectStartDesign(t);
    EXPECT_EQ(t.draft, 'M');
    EXPECT_EQ(t.units[0], 1);
}

TEST_F(Editor, TitleWithMarkerCharactersIsShownOnItsOwnLine)
{
    StartSession();
    SetField(plant.design.title, titleLength, "UNIT_1 <A>");
    RunEditor("\n", true);
    EXPECT_EQ(ScreenLine(6), "UNIT_1 <A>");
    EXPECT_EQ(ScreenLine(7), "enter 60-character title (blank to accept)");
    EXPECT_EQ(std::string(plant.design.title, 10), "UNIT_1 <A>");  // kept by the blank answer
}

TEST_F(Editor, BlankTitleOrNoUnitsQuitsWithoutAnError)
{
    RunEditor("\n");
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(plant.design.unitCount, 0);

    // a blank answer to the number of units takes the start value 0: quit
    RunEditor("T\n\n");
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(plant.design.unitCount, 0);
    EXPECT_EQ(FindOnScreen("enter number of cooling towers"), 0);
}

TEST_F(Editor, CountsOutOfRangeAreAskedAgain)
{
    RunEditor("T\n7\n\n");
    EXPECT_EQ(Tones(), 2);
    EXPECT_EQ(FindOnScreen("7 enter blank to accept these"), 12);
    EXPECT_EQ(ScreenLine(11), "number of units out of range (0 to quit)");
    EXPECT_EQ(ScreenLine(14), "number of units out of range (0 to quit)");
    EXPECT_EQ(plant.errorCode, readError);

    // 10 no longer fits the default line's column: a blank answer then cannot be parsed
    RunEditor("T\n10\n\n");
    EXPECT_EQ(FindOnScreen("* enter blank to accept these"), 12);
    EXPECT_EQ(Tones(), 1);
    EXPECT_EQ(plant.errorCode, readError);

    RunEditor("T\n1\n7\n-1\n0\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(Tones(), 2);
    EXPECT_NE(FindOnScreen("number of cooling towers out of range"), 0);
    EXPECT_EQ(plant.design.towerCount, 0);
    EXPECT_EQ(plant.errorCode, 0);
}

TEST_F(Editor, PlantWithoutTowersIsAskedNoTowerQuestions)
{
    plant.design.units[0].towerLinks = 3;
    RunEditor("T\n1\n0\n" + Blanks(8));
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(plant.design.units[0].towerLinks, 0);
    EXPECT_EQ(FindOnScreen("is tower"), 0);
    EXPECT_EQ(FindOnScreen("cooling tower flow"), 0);
}

TEST_F(Editor, TowerKindAcceptsOnlyMOrN)
{
    // x is refused without a tone and the default shows Mechanical again; n is upper-cased
    RunEditor("T\n1\n1\nxn");
    EXPECT_EQ(Tones(), 0);
    EXPECT_EQ(ScreenLine(14), "is tower 1 mechanical or natural draft?(M/N)X");
    EXPECT_EQ(ScreenLine(15), "your response must be either M or N");
    EXPECT_EQ(ScreenLine(16), "Mechanical (enter blank to accept)");
    EXPECT_EQ(ScreenLine(17), "is tower 1 mechanical or natural draft?(M/N)N");
    EXPECT_EQ(plant.design.towers[0].draft, 'N');

    // a blank keeps the stored kind, here natural
    RunEditor("\n\n\n ", true);
    EXPECT_EQ(ScreenLine(13), "Natural (enter blank to accept)");
    EXPECT_EQ(plant.design.towers[0].draft, 'N');
}

TEST_F(Editor, ConnectionListsOfAThreeUnitPlant)
{
    struct Case {
        const char* answer;
        std::vector<int16_t> slots;  // after the answer; empty when it is refused
        const char* message;
    };
    const Case cases[] = {
        {"3 1", {3, 1, 0, 0, 0, 0}, nullptr},
        {"0 2", {0, 2, 0, 0, 0, 0}, nullptr},
        {"2 2", {}, "redundant connection (same unit more than once)"},
        {"1 4", {}, "no such unit"},
        {"-1", {}, "no such unit"},
        {"0 0 0", {}, "it must be connected to at least one unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        RunEditor(std::string("T\n3\n1\nM") + c.answer + "\n");
        EXPECT_EQ(Tones(), 0);
        if (c.message == nullptr) {
            EXPECT_EQ(std::vector<int16_t>(plant.design.towers[0].units, plant.design.towers[0].units + 6), c.slots);
            EXPECT_EQ(FindOnScreen("enter design load(s) [MW]"), 19);
        } else {
            EXPECT_EQ(ScreenLine(17), c.message);
            // asked again with the default line of the values stored so far
            EXPECT_EQ(ScreenLine(19), "which unit(s) is(are) connected to tower 1");
        }
    }
}

TEST_F(Editor, ConnectionListIsCountedOnlyWhenAccepted)
{
    // two units: 1 3 is refused (unit 1 was stored first), 2 is accepted and clears slot 1
    RunEditor("T\n2\n1\nM1 3\n2\n");
    EXPECT_EQ(ScreenLine(17), "no such unit");
    EXPECT_EQ(ScreenLine(18), " 1 0 0 0 0 0 enter blank to accept these");
    EXPECT_EQ(std::vector<int16_t>(plant.design.towers[0].units, plant.design.towers[0].units + 6),
              (std::vector<int16_t>{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(plant.design.units[0].towerLinks, 0);
    EXPECT_EQ(plant.design.units[1].towerLinks, 1);

    // shrinking a list from 1 2 to 1 leaves only unit 1
    RunEditor("T\n2\n1\nM1 2\n");
    RunEditor("\n\n\n\n1\n", true);
    EXPECT_EQ(plant.design.towers[0].units[1], 0);
    EXPECT_EQ(plant.design.units[0].towerLinks, 1);
    EXPECT_EQ(plant.design.units[1].towerLinks, 0);
}

TEST_F(Editor, EveryRangeMessage)
{
    // each case: the answers after the connection list of a one-unit, one-tower plant
    struct Case {
        std::string answers;
        const char* message;
    };
    const std::string nines(80, '9');  // parses to infinity; stored as 32767 and refused
    const Case cases[] = {
        {"3000\n", "unit 1 load out of range (try 25 to 2500)"},
        {"24\n", "unit 1 load out of range (try 25 to 2500)"},
        {nines + "\n", "unit 1 load out of range (try 25 to 2500)"},
        {Blanks(1) + "999\n", "unit 1 max load out of range (try 1000 to 2000)"},
        {Blanks(1) + "2001\n", "unit 1 max load out of range (try 1000 to 2000)"},
        {Blanks(2) + "0.9\n", "unit 1 BP out of range (try 1 to 5 inches Hg)"},
        {Blanks(2) + "5.1\n", "unit 1 BP out of range (try 1 to 5 inches Hg)"},
        {Blanks(3) + "1.9\n", "unit 1 BPmax out of range (try 2.0 to 9 inches Hg)"},
        {Blanks(3) + "9.1\n", "unit 1 BPmax out of range (try 2.0 to 9 inches Hg)"},
        {Blanks(4) + "6999\n", "unit 1 heatrate out of range (try 7000 to 15000)"},
        {Blanks(4) + "15001\n", "unit 1 heatrate out of range (try 7000 to 15000)"},
        {Blanks(5) + ".49\n", "unit 1 cleanliness out of range (try .50 to .99)"},
        {Blanks(5) + ".991\n", "unit 1 cleanliness out of range (try .50 to .99)"},
        {Blanks(5) + "9E-1.5\n", "unit 1 cleanliness out of range (try .50 to .99)"},  // one number: 9E-15
        {Blanks(6) + "199999\n", "unit 1 gpm out of range (try 200000 to 1000000)"},
        {Blanks(6) + "1000001\n", "unit 1 gpm out of range (try 200000 to 1000000)"},
        {Blanks(7) + "78\n", "unit 1 Tc out of range (try 35 to  78)"},
        {Blanks(7) + "34.9\n", "unit 1 Tc out of range (try 35 to  78)"},
        // 77.9 lies below the limit at 2.04 in.Hg, but not at the 2.0 the plant file would hold
        {Blanks(2) + "2.04\n" + Blanks(4) + "77.9\n", "unit 1 Tc out of range (try 35 to  78)"},
        {Blanks(8) + "9999\n", "tower 1 gpm out of range (try 10000 to 1000000)"},
        {Blanks(8) + "1000001\n", "tower 1 gpm out of range (try 10000 to 1000000)"},
        {Blanks(9) + "44.9\n", "tower 1 Th out of range (try 45 to 140)"},
        {Blanks(9) + "140.1\n", "tower 1 Th out of range (try 45 to 140)"},
        {Blanks(10) + "54.9\n", "tower 1 Tc out of range (try 55 to  95)"},
        {Blanks(10) + "95.1\n", "tower 1 Tc out of range (try 55 to  95)"},
        {Blanks(9) + "70\n65.1\n", "tower 1 Tc out of range (try 35 to  65)"},
        {Blanks(11) + "100.1\n", "tower 1 Tdb out of range (try 30 to 100)"},
        {Blanks(11) + "29.9\n", "tower 1 Tdb out of range (try 30 to 100)"},
        {Blanks(12) + "60.1\n", "tower 1 Twb out of range (try 30 to  60)"},
        {Blanks(12) + "29.9\n", "tower 1 Twb out of range (try 30 to  60)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (" for " + c.answers.substr(0, 12)));
        RunEditor(std::string(oneUnitOneTower) + c.answers);
        EXPECT_EQ(Tones(), 1);
        // the message, then the same question again (the cursor stands behind its prompt)
        EXPECT_EQ(ScreenLine(screen.row - 1), c.message) << ScreenText();
        EXPECT_NE(ScreenLine(screen.row).find("enter blank to accept these"), std::string::npos);
        EXPECT_EQ(plant.errorCode, readError);
    }
    // the rejected value is stored and offered again by the default line
    RunEditor(std::string(oneUnitOneTower) + nines + "\n");
    EXPECT_EQ(plant.design.units[0].designLoad, 32767);
    EXPECT_EQ(ScreenLine(screen.row), "32767    0    0    0    0    0 enter blank to accept these");
}

TEST_F(Editor, BoundsThemselvesAreAccepted)
{
    const char* const runs[] = {
        // upper bounds (the inlet limit is open: 77.5 lies below it, 78 does not)
        "1000\n2000\n5\n9\n15000\n.99\n1000000\n35\n1000000\n140\n95\n140\n140\n",
        // lower bounds
        "25\n25\n1\n1\n7000\n.5\n5000\n35\n10000\n45\n35\n30\n30\n",
        // the start values with the inlet just below its limit and tower exit temperatures at both ends
        "\n\n\n\n\n\n\n77.5\n\n\n55\n\n\n",
        "\n\n\n\n\n\n\n\n\n\n95\n\n\n",
    };
    for (const char* run : runs) {
        SCOPED_TRACE(run);
        RunEditor(std::string(oneUnitOneTower) + run);
        EXPECT_EQ(Tones(), 0) << ScreenText();
        EXPECT_EQ(plant.errorCode, 0);
    }
}

// A refused value that fills its columns touches its neighbour on the default line; a blank answer
// must still give back the values shown, field by field, and so be refused again.
TEST_F(Editor, BlankAnswerAfterAWideRefusedValueOffersTheSameValuesAgain)
{
    struct Case {
        std::string answers;   // after the counts of a two-unit plant without towers
        const char* shown;     // the default line after the refusal
        const char* message;   // shown after the refused answer and again after the blank one
        float UnitDesign::*field;
        float unit1;
        float unit2;
    };
    const Case cases[] = {
        {"1000 500\n1200 600\n2 2.5\n5 5\n8000 8200\n.85 1.5\n\n",
         "0.851.500.000.000.000.00 enter blank to accept these", "unit 2 cleanliness out of range (try .50 to .99)",
         &UnitDesign::designCleanliness, 0.85f, 1.5f},
        {"1000 500\n1200 600\n2 12\n\n", " 2.012.0 0.0 0.0 0.0 0.0 enter blank to accept these",
         "unit 2 BP out of range (try 1 to 5 inches Hg)", &UnitDesign::designBackpressure, 2.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunEditor("T\n2\n0\n" + c.answers);
        EXPECT_EQ(Tones(), 2);
        EXPECT_EQ(ScreenLine(screen.row - 4), c.message) << ScreenText();
        EXPECT_EQ(ScreenLine(screen.row - 3), c.shown);
        EXPECT_EQ(ScreenLine(screen.row - 1), c.message);
        EXPECT_EQ(ScreenLine(screen.row), c.shown);
        EXPECT_FLOAT_EQ(plant.design.units[0].*c.field, c.unit1);
        EXPECT_FLOAT_EQ(plant.design.units[1].*c.field, c.unit2);
    }

    // loads: the saturated 32767 touches unit 1's accepted 1000, which the blank answer keeps
    RunEditor("T\n2\n0\n1000 99999\n\n");
    EXPECT_EQ(Tones(), 2);
    EXPECT_EQ(ScreenLine(screen.row), " 100032767    0    0    0    0 enter blank to accept these");
    EXPECT_EQ(ScreenLine(screen.row - 1), "unit 2 load out of range (try 25 to 2500)");
    EXPECT_EQ(plant.design.units[0].designLoad, 1000);
    EXPECT_EQ(plant.design.units[1].designLoad, 32767);
}

TEST_F(Editor, MessageNamesTheFirstUnitOutOfRange)
{
    RunEditor("T\n2\n0\n1000 3000\n");
    EXPECT_EQ(FindOnScreen("unit 2 load out of range (try 25 to 2500)"), 16);
    EXPECT_EQ(plant.design.units[0].designLoad, 1000);
    EXPECT_EQ(plant.design.units[1].designLoad, 3000);
}

// Reading a plant file: the same dialogue, answered line by line from the file.
class EditorReadingFile : public Editor {
protected:
    // The example file with line `index` (0-based) replaced, or cut after `lines` lines.
    static std::string ExampleWith(size_t index, const std::string& line,
                                   const std::string& bytes = plant_test::ExampleFileBytes())
    {
        std::vector<std::string> parts = CrLfSplit(bytes);
        parts.at(index) = line;
        return CrLfJoin(parts);
    }
    static std::string ExampleCut(size_t lines)
    {
        std::vector<std::string> parts = CrLfSplit(plant_test::ExampleFileBytes());
        parts.resize(lines);
        parts.push_back("\x1a");
        return CrLfJoin(parts);
    }

    void Read(const std::string& bytes)
    {
        StartSession();
        WriteFileBytes("READ.PCS", bytes);
        ASSERT_TRUE(ReadPlantFile("READ.PCS"));
    }
};

TEST_F(EditorReadingFile, ExampleIsReadWithEachAnswerEchoed)
{
    Read(plant_test::ExampleFileBytes());
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(plant.design.unitCount, 2);
    EXPECT_EQ(plant.design.towers[0].draft, 'N');
    EXPECT_EQ(plant.design.units[1].designHeatRate, 8200.0f);
    EXPECT_EQ(plant.design.units[0].towerLinks, 1);
    EXPECT_EQ(plant.design.units[1].towerLinks, 1);
    EXPECT_EQ(plant.design.towers[0].designColdTemp, 75.0f);
    // the echo shows each answer in front of its label
    const std::vector<std::string> tail = {
        "enter design cooling tower flow(s) [gpm]",
        "  750000       0       0       0       0       0",
        " 100.0   0.0   0.0   0.0   0.0   0.0 enter blank to accept these",
    };
    int row = FindOnScreen(tail[0]);
    ASSERT_NE(row, 0) << ScreenText();
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(ScreenLine(row + static_cast<int>(i)), tail[i]);
    EXPECT_EQ(ScreenLine(24), "    50.0     0.0     0.0     0.0     0.0     0.0");
}

TEST_F(EditorReadingFile, BrokenFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        int16_t errorCode;
        const char* message;  // shown last, or nullptr
        int tones;
    };
    const Case cases[] = {
        {"ends before the last line", ExampleCut(17), readError, nullptr, 0},
        {"ends after the title", ExampleCut(1), readError, nullptr, 0},
        {"empty file", "", readError, nullptr, 0},
        {"last line without its line end", ExampleCut(17).substr(0, ExampleCut(17).size() - 1) + "    50.0\x1a", 1,
         nullptr, 0},
        {"empty line where numbers are expected", ExampleWith(5, ""), nullSpecification, nullptr, 0},
        {"line of blanks", ExampleWith(5, "     "), readError, nullptr, 0},
        {"letters before the last number", ExampleWith(5, "1000 abc"), readError, nullptr, 0},
        {"load out of range", ExampleWith(5, "3000 500"), specificationError, "unit 1 load out of range (try 25 to 2500)", 1},
        {"lower-case tower kind", ExampleWith(3, "n <is tower 1 natural draft"), 8,
         "your response must be either M or N", 0},
        {"empty tower kind", ExampleWith(3, ""), specificationError, "your response must be either M or N", 0},
        {"too many units", ExampleWith(1, "7"), specificationError, "number of units out of range (0 to quit)", 1},
        {"negative towers", ExampleWith(2, "-1"), specificationError, "number of cooling towers out of range", 1},
        {"repeated connection", ExampleWith(4, " 1 1"), specificationError, "redundant connection (same unit more than once)", 0},
        {"missing connection", ExampleWith(4, " 0 0 1"), specificationError, "it must be connected to at least one unit", 0},
        {"unknown unit", ExampleWith(4, " 1 3"), specificationError, "no such unit", 0},
        {"wet bulb above dry bulb", ExampleWith(17, "61.0"), specificationError, "tower 1 Twb out of range (try 30 to  60)", 1},
        // its saved copy would hold 2.0 in.Hg, where 77.9 F is above the limit
        {"inlet within the limit only at the file's finer backpressure",
         ExampleWith(12, "77.9 70", ExampleWith(7, "2.04 2.5")), specificationError, "unit 1 Tc out of range (try 35 to  78)", 1},
        {"binary bytes", std::string("\x01\x02\xff\r\n\x80\x90\r\n\0\0\r\n", 13), readError, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read(c.bytes);
        EXPECT_EQ(plant.errorCode, c.errorCode);
        EXPECT_EQ(Tones(), c.tones);
        if (c.message) {
            EXPECT_EQ(ScreenLine(screen.row), c.message);
        }
    }
}

TEST_F(EditorReadingFile, QuietEndsAndAcceptedVariations)
{
    // 0 units: the line is echoed and the editor ends without a plant or an error of its own; the
    // read reports that no plant was defined
    Read(ExampleWith(1, "0 <number of units"));
    EXPECT_EQ(plant.errorCode, noPlant);
    EXPECT_EQ(plant.design.unitCount, 0);
    EXPECT_EQ(ScreenLine(screen.row), "0") << ScreenText();

    Read(ExampleWith(0, ""));
    EXPECT_EQ(plant.errorCode, noPlant);
    EXPECT_EQ(plant.design.unitCount, 0);

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"no byte 26 at the end", plant_test::ExampleFileBytes().substr(0, plant_test::ExampleFileBytes().size() - 1)},
        {"commas and odd spacing", ExampleWith(5, "1000,500")},
        {"slot 1 empty", ExampleWith(4, " 0 1 2")},
        {"connection line without a label", ExampleWith(4, "2 1")},
        {"lines after the last one", ExampleCut(18).substr(0, ExampleCut(18).size() - 1) + "EXTRA\r\n\x1a"},
        {"line feeds without carriage returns between lines are joined", ExampleWith(0, "EXAMPLE\nPLANT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read(c.bytes);
        EXPECT_EQ(plant.errorCode, 0);
        EXPECT_EQ(plant.design.unitCount, 2);
    }
    EXPECT_EQ(std::string(plant.design.title, 12), "EXAMPLEPLANT");
}

}  // namespace

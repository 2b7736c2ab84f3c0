// The operations menu and the listing of the current operating state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/operations_menu.h"
#include "operations/operations_ui_plant.h"
#include "record/plant.h"
#include "shell/error_messages.h"
#include "shell/console.h"
#include "shell/program_plant.h"

#include "support/session.h"

using namespace brona::detail;

namespace {

using ui_test::PrintedLines;
using ui_test::ScreenLines;
using ui_test::titleLines;

// The first screen the menu showed, as the transcript recorded it.
std::string FirstScreen()
{
    // A form feed in the transcript marks the start of another screen. Without one, find returns
    // npos and substr gives the whole transcript.
    const std::string& t = Memory().transcript;
    return t.substr(0, t.find('\f'));
}

// Ends every line, the last one too, with a newline, which is the form the transcript has, so a
// whole screen can be compared as one string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
}

TEST(OperationsMenu, WithTowersOffersEveryItem)
{
    StartSession("\n");
    MakePlant(2, {{1, 2}});
    OperationsMenu();
    std::vector<std::string> expected = titleLines;
    for (const char* line : {"", "change/list operations and solve for response", "",
                             " 1. change load and condenser cleanliness", " 2. change CCW and makeup flows",
                             " 3. change tower capability, split, and bypass", " 4. change Triver, Tdb, and Twb",
                             " 5. list current operations", " 6. solve for plant response",
                             " P. list results to printer", "", "enter selection (or ENTER for main menu)"})
        expected.push_back(line);
    EXPECT_EQ(FirstScreen(), Joined(expected));
    EXPECT_EQ(Memory().tones, 0);
}

// The remaining items keep their numbers when the tower item is hidden, so the weather is still 4
// and the key 3 has nothing to select. The refused keys sound the tone and the menu goes on
// waiting until ENTER leaves it.
TEST(OperationsMenu, WithoutTowersHidesTheTowerItemAndThreeSoundsTheTone)
{
    StartSession("3x\n");
    MakePlant(2, {});
    OperationsMenu();
    std::vector<std::string> expected = titleLines;
    for (const char* line : {"", "change/list operations and solve for response", "",
                             " 1. change load and condenser cleanliness", " 2. change CCW flow",
                             " 4. change Triver", " 5. list current operations", " 6. solve for plant response",
                             " P. list results to printer", "", "enter selection (or ENTER for main menu)"})
        expected.push_back(line);
    EXPECT_EQ(FirstScreen(), Joined(expected));
    EXPECT_EQ(Memory().tones, 2);  // "3" is not offered, nor is "x"
    EXPECT_EQ(Memory().nextKey, 3u);
}

TEST(OperationsMenu, PrintingTogglesAndTurningItOffSendsOneFormFeed)
{
    // With no key after the p, the menu throws while it waits, which leaves its second showing on
    // the screen to be examined.
    StartSession("p");
    MakePlant(1, {{1}});
    EXPECT_THROW(OperationsMenu(), InputEnded);  // the keys ran out at the menu
    // FindOnScreen gives 0 for a text that is not there, so this also fails when both lines are
    // missing.
    EXPECT_EQ(FindOnScreen(" P. do NOT list results to printer"), FindOnScreen(" 6. solve") + 1);

    // Either case of the letter works: p turns printing on, P turns it off, and ENTER leaves.
    StartSession("pP\n");
    MakePlant(1, {{1}});
    OperationsMenu();
    EXPECT_FALSE(session.printResults);
    EXPECT_EQ(Printed(), "\f");
    EXPECT_EQ(Memory().tones, 0);
}

TEST(OperationsMenu, EveryPassStartsWithTheErrorCodeCleared)
{
    StartSession("\n");
    MakePlant(1, {{1}});
    // Set before the menu is called, to stand for a code left by earlier work. It must be gone
    // before the first screen is drawn, or an error line would show there.
    plant.errorCode = designInconsistent;
    OperationsMenu();
    EXPECT_EQ(plant.errorCode, 0);
    EXPECT_EQ(FindOnScreen("error code"), 0);
}

TEST(OperationsMenu, ItemFiveListsAndComesBack)
{
    // The 5 selects the listing, the space answers its prompt and ENTER leaves the menu, three
    // keys in all.
    StartSession("5 \n");
    MakePlant(1, {{1}});
    OperationsMenu();
    EXPECT_NE(Memory().transcript.find("Triver    Tdb    Twb"), std::string::npos);
    // Four title lines and the twelve lines of the menu with towers put the prompt on row 16, so
    // the listing has been cleared away.
    EXPECT_EQ(FindOnScreen("enter selection (or ENTER for main menu)"), 16);
    EXPECT_EQ(Memory().nextKey, 3u);
}

TEST(OperationsMenu, AFailedSolutionShowsItsErrorLineAndWaits)
{
    StartSession("6 \n");
    MakePlant(1, {{1}});
    plant.operation.units[0].ccwFlow = 0.5f;  // almost no cooling water: the unit model refuses it
    OperationsMenu();
    const std::string& shown = Memory().transcript;
    // The string runs on to the form feed to show that the menu is drawn again only after the key;
    // the transcript is needed because the error line is off the screen by then.
    size_t error = shown.find("error code:  2  condenser rise is unreasonable (increase CCW flow)\n"
                              "tap the space bar to continue\n\f");
    ASSERT_NE(error, std::string::npos);
    EXPECT_EQ(shown.find("Triver="), std::string::npos);  // no report
    EXPECT_EQ(Memory().nextKey, 3u);
    EXPECT_EQ(plant.errorCode, 0);  // cleared again by the menu's next pass
}

TEST(OperationsMenu, ASolutionShowsTheReportAndComesBackWithoutAnErrorLine)
{
    // The space is for the pause after the report; without that pause it would reach the menu as a
    // key that is not offered.
    StartSession("6 \n");
    MakePlant(2, {{1, 2}});
    OperationsMenu();
    const std::string& shown = Memory().transcript;
    EXPECT_NE(shown.find("Triver= 70.0   Tdb= 60.0   Twb= 50.0"), std::string::npos);
    EXPECT_EQ(shown.find("error code"), std::string::npos);
    EXPECT_EQ(Memory().nextKey, 3u);
}

// Three units run at a level, down and at a load; the flows show their whole gpm.
void SetOperations()
{
    MakePlant(3, {{1, 2}});
    UnitOperation* u = plant.operation.units;
    // The three ways a unit can run: a level with load 0, shown as 0.800; both 0 for down, shown
    // as 0; and a load, shown in whole MW.
    u[0].level = 0.8f;
    u[0].load = 0;
    u[0].ccwFlow = 250000.4f;  // 250000
    u[0].makeupFlow = 12500.0f;
    u[1].level = 0.0f;
    u[1].load = 0;
    u[1].cleanliness = 0.9f;
    // A float holds 250000.5 exactly, so the listed 250001 shows that halves are rounded up;
    // rounding halves to the even number would give 250000.
    u[1].ccwFlow = 250000.5f;  // 250001
    u[1].makeupFlow = 250000.5f;
    u[2].load = 500;
    u[2].cleanliness = 0.99f;
    u[2].ccwFlow = 400000.0f;
    u[2].makeupFlow = 400000.0f;
    plant.operation.towers[0].capability = 1.25f;
    plant.operation.towers[0].split = 0.5f;
    plant.operation.towers[0].bypass = 0.125f;
    plant.operation.riverTemp = 70.0f;
    // The weather is shown with one decimal, so 60.04 appears as 60.0 and 49.95 as 50.0.
    plant.operation.dryBulb = 60.04f;
    plant.operation.wetBulb = 49.95f;
}

// What the listing shows for SetOperations, without title and prompt; the screen test and the
// printer test share it, so a changed value there has to be changed here too.
const std::vector<std::string> listingBody = {
    "",
    "     load/   cond    cond   makeup",
    "unit level  clean     gpm     gpm",
    "  1  0.800  0.850   250000   12500",
    "  2      0  0.900   250001  250001",
    "  3    500  0.990   400000  400000",
    "",
    "tower  cap   split  bpass",
    "   1  1.250  0.500  0.125",
    "",
    "Triver    Tdb    Twb",
    "  70.0   60.0   50.0",
    "",
};

TEST(ListOperations, ShowsLevelsLoadsFlowsTowersAndWeather)
{
    StartSession(" ");
    SetOperations();
    ListOperations();
    std::vector<std::string> expected = titleLines;
    expected.insert(expected.end(), listingBody.begin(), listingBody.end());
    expected.push_back("");  // the prompt's line, cleared by the key
    EXPECT_EQ(ScreenLines(18), expected);
    // The key wiped the prompt from the screen, so only the transcript can show that it was there.
    EXPECT_NE(Memory().transcript.find("tap the space bar to continue"), std::string::npos);
    EXPECT_TRUE(Printed().empty());
}

TEST(ListOperations, WithoutTowersTheAirIsNotApplicable)
{
    StartSession(" ");
    SetOperations();
    // Taking the tower count away after SetOperations leaves the units and their flows as they
    // are. The tower block drops out, which moves the weather up to rows 12 and 13.
    plant.design.towerCount = 0;
    ListOperations();
    EXPECT_EQ(ScreenLine(12), "Triver    Tdb    Twb");
    EXPECT_EQ(ScreenLine(13), "  70.0   -NA-   -NA-");
    EXPECT_EQ(FindOnScreen("tower  cap"), 0);
}

TEST(ListOperations, PrintingCopiesTheTitleAndEveryLineButThePrompt)
{
    StartSession(" ");
    SetOperations();
    session.printResults = true;
    ListOperations();
    std::vector<std::string> expected = titleLines;
    // The title screen sends a form feed first, and PrintedLines leaves it in front of the line it
    // starts.
    expected[0] = "\f" + expected[0];
    expected.insert(expected.end(), listingBody.begin(), listingBody.end());
    EXPECT_EQ(PrintedLines(), expected);
}

}  // namespace

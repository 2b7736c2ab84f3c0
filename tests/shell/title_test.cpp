// The title screen: the plant file and title once a plant is defined, shown and printed, a title's
// marker characters as themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "record/plant.h"
#include "shell/console.h"
#include "shell/program_plant.h"
#include "shell/title.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

TEST(TitleScreen, NamesThePlantFileAndTitleOnceAPlantIsDefined)
{
    StartSession();
    plant.design.unitCount = 1;
    std::memcpy(plant.fileName, "AB.PCS\0     ", 12);
    std::memcpy(plant.design.title, "TEST", 4);
    ShowTitleScreen(true);
    EXPECT_EQ(ScreenLine(4), "AB.PCS: TEST");
    EXPECT_FALSE(session.printResults);
    EXPECT_EQ(Printed().substr(0, 1), "\f");
    EXPECT_NE(Printed().find("AB.PCS: TEST" + std::string(56, ' ') + "\r\n"), std::string::npos);
}

TEST(TitleScreen, MarkerCharactersInATitleAreShownAndPrintedAsThemselves)
{
    // a title is the user's text: its '_' and '<' must neither end the line nor cut it
    StartSession();
    plant.design.unitCount = 1;
    std::memcpy(plant.fileName, "AB.PCS      ", 12);
    std::memcpy(plant.design.title, "UNIT_1 <A> __$", 14);
    plant.design.title[20] = '\0';
    ShowTitleScreen(true);
    EXPECT_EQ(ScreenLine(4), "AB.PCS: UNIT_1 <A> __$");
    EXPECT_EQ(screen.row, 4);
    EXPECT_EQ(screen.column, 0);
    std::string printedLine = "AB.PCS: UNIT_1 <A> __$" + std::string(46, ' ') + "\r\n";
    EXPECT_EQ(Printed().substr(Printed().size() - printedLine.size()), printedLine);
}

}  // namespace

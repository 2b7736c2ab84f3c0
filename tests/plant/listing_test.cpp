// The plant listing: the rows of the example plant, the tower marks, plants without towers, and the
// printed copy when printing is on.
#include <gtest/gtest.h>

#include <string>

#include "plant/plant_io.h"
#include "plant/listing.h"
#include "record/plant.h"
#include "plant/plant_test_support.h"
#include "shell/program_plant.h"

#include "support/session.h"

using namespace brona::detail;

namespace {

class Listing : public ::testing::Test {
protected:
    // Reads the example plant and lists it; the space bar ends the listing.
    void ListExample(bool printing = false)
    {
        StartSession(" ");
        WriteFileBytes("EXAMPLE.PCS", plant_test::ExampleFileBytes());
        ASSERT_TRUE(ReadPlantFile("EXAMPLE.PCS"));
        ASSERT_EQ(plant.errorCode, 0);
        session.printResults = printing;
        ListPlant();
    }

    TempDir dir;
};

TEST_F(Listing, ExamplePlantRows)
{
    ListExample();
    const std::string expected[] = {
        "",
        "             max        max    cond    cond    cond      ccw  towers",
        "unit  load  load   BP    BP   HRate   clean     gpm     temp  123456",
        "  1   1000  1200  2.00  5.00   8000.  0.850   500000.   70.0  *",
        "  2    500   600  2.50  5.00   8200.  0.850   250000.   70.0  *",
        "",
        "             flow    inlet   exit                 units",
        "tower type    gpm     temp   temp    Tdb    Twb  123456",
        "   1  natr  750000.  100.0   75.0   60.0   50.0  **",
        "",
        "",  // the wait, cleared after its key
    };
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ScreenLine(5 + i), expected[i]) << ScreenText();
    EXPECT_EQ(screen.row, 14);
}

TEST_F(Listing, MarksFollowTheConnectionsAndUnsetDraftIsMechanical)
{
    StartSession(" ");
    plant.design.unitCount = 3;
    plant.design.towerCount = 3;
    plant.design.towers[0] = TowerDesign{};  // draft never set
    plant.design.towers[0].units[0] = 2;
    plant.design.towers[1].draft = 'N';
    plant.design.towers[1].units[2] = 3;
    plant.design.towers[2].draft = 'M';
    plant.design.towers[2].units[1] = 1;
    plant.design.towers[2].units[2] = 2;
    ListPlant();
    EXPECT_EQ(ScreenLine(8).substr(62), "  *");          // unit 1 on tower 3 only
    EXPECT_EQ(ScreenLine(9).substr(62), "* *");          // unit 2 on towers 1 and 3
    EXPECT_EQ(ScreenLine(10).substr(62), " *");          // unit 3 on tower 2
    EXPECT_EQ(ScreenLine(14).substr(0, 10), "   1  mech");
    EXPECT_EQ(ScreenLine(14).substr(49), " *");
    EXPECT_EQ(ScreenLine(15).substr(0, 10), "   2  natr");
    EXPECT_EQ(ScreenLine(16).substr(49), "**");
}

TEST_F(Listing, PlantWithoutTowersShowsOnlyTheUnitTable)
{
    StartSession(" ");
    plant.design.unitCount = 1;
    plant.design.towerCount = 0;
    ListPlant();
    EXPECT_EQ(ScreenLine(8), "  1   1000  1200  2.00  5.00   8000.  0.850   500000.   70.0");
    EXPECT_EQ(ScreenLine(9), "");
    EXPECT_EQ(FindOnScreen("tower type"), 0);
}

TEST_F(Listing, PrintedCopyStartsANewPageWithTheTitleScreen)
{
    ListExample(true);
    const std::string& printed = Printed();
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], '\f');
    EXPECT_NE(printed.find("\r\n  1   1000  1200  2.00  5.00   8000.  0.850   500000.   70.0  *     \r\n"),
              std::string::npos);
    EXPECT_NE(printed.find("\r\n   1  natr  750000.  100.0   75.0   60.0   50.0  **    \r\n"), std::string::npos);
    // the wait is shown, not printed
    EXPECT_EQ(printed.find("tap the space bar"), std::string::npos);
}

}  // namespace

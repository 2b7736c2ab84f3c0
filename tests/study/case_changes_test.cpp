// A case changes the operating state as a person typing it into the change dialogs would: each
// dialog the case gives a value of is answered in full, its untouched values as a blank reply gives
// them back (rounded as its current-values line shows them, or refused where the dialog refuses
// them), and the dialogs it gives nothing of keep their values as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plant/plant_load.h"
#include "study/case_study.h"

using namespace brona::detail;

namespace {

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text + "\x1a";
}

// One unit on one tower. Its condenser flow lies above the most a flow dialog takes (1,000,000
// gpm) and makes a 5 % makeup of 60001.8 gpm, which the dialog shows as 60002.
const std::string heldPlant = Crlf({"HELD VALUES", "2", "1", "M", " 1 2 0 0 0 0", "    1500     500",
                                    "    1800     600", "     2.0     2.5", "     5.0     5.0", "    8000    8200",
                                    "    0.85    0.85", " 1200036  250010", "    70.0    70.0", "  900000", "   100.0",
                                    "    75.0", "    60.0", "    50.0"});

struct Sets {
    std::vector<std::string> keys, values;
};

class CaseChanges : public ::testing::Test {
protected:
    CaseChanges()
    {
        PlantLoad load = ReadPlantBytes(heldPlant);
        EXPECT_TRUE(load.ok()) << load.status.message;
        design_ = DesignOperation(load.value);
    }

    // The case of these columns and cells solved from the design operation: its error message,
    // empty when it was solved.
    std::string Solve(const Sets& sets, UnitSystem units = UnitSystem::ip)
    {
        std::vector<InputColumn> columns;
        EXPECT_EQ(ParseHeader(design_, sets.keys, columns, {}, units).message, "");
        Outcome o = solver_.Solve(columns, sets.values, 0, 0);
        return o.refused ? o.errorMessage : std::string();
    }

    const UnitOperation& UnitAfter(int u) const { return solver_.plant().operation.units[u]; }

    Plant design_{};
    CaseSolver solver_{design_};
};

TEST_F(CaseChanges, AnOpenedDialogRetypesItsHeldValuesAsShown)
{
    // the load dialog opens, the flow dialog does not: unit 1's makeup keeps its 60001.8 gpm
    EXPECT_EQ(Solve({{"u2_load"}, {"450"}}), "");
    EXPECT_FLOAT_EQ(UnitAfter(0).makeupFlow, 0.05f * 1200036.0f);
    EXPECT_EQ(UnitAfter(1).load, 450);
    EXPECT_FLOAT_EQ(UnitAfter(1).cleanliness, 0.85f);

    // a cleanliness given with three decimals is kept, the other unit's as shown
    EXPECT_EQ(Solve({{"u1_cleanliness"}, {"0.857"}}), "");
    EXPECT_FLOAT_EQ(UnitAfter(0).cleanliness, 0.857f);

    // the weather dialog does not touch the flows
    EXPECT_EQ(Solve({{"river", "dry_bulb"}, {"75", "70"}}), "");
    EXPECT_FLOAT_EQ(UnitAfter(1).makeupFlow, 0.05f * 250010.0f);
    EXPECT_FLOAT_EQ(solver_.plant().operation.wetBulb, 50.0f);
}

TEST_F(CaseChanges, AHeldValueTheDialogRefusesRefusesTheCase)
{
    // unit 1's 1200036 gpm comes back from a blank reply and the flow dialog refuses it, so no
    // change of unit 2's flows reaches the solver
    EXPECT_EQ(Solve({{"u2_makeup_flow"}, {"20000"}}),
              "held value u1_ccw_flow 1200036: Qcond must be between 1000 and 1000000 gpm");
    EXPECT_EQ(Solve({{"u1_ccw_flow", "u2_makeup_flow"}, {"900000", "20000"}}), "");
    // the held makeup of unit 1, 60002 as shown, follows the new flow: at most Qcond
    EXPECT_FLOAT_EQ(UnitAfter(0).makeupFlow, 60002.0f);
    EXPECT_FLOAT_EQ(UnitAfter(1).makeupFlow, 20000.0f);
    // unit 2's makeup of 12500.5 gpm stays below its new flow of 12500.6, but is shown as 12501,
    // above it
    EXPECT_EQ(Solve({{"u1_ccw_flow", "u2_ccw_flow"}, {"900000", "12500.6"}}),
              "held value u2_makeup_flow 12501: makeup flow must be between 0 and Qcond");
}

// A rule names its bounds in the program's units: a refused SI cell says what it was in them, and
// both cells of the air, which are refused as a pair.
TEST_F(CaseChanges, ARefusedSiCellSaysWhatItWasInTheProgramsUnits)
{
    EXPECT_EQ(Solve({{"river_c"}, {"60"}}, UnitSystem::si),
              "column river_c: Triver must be between 32 and 120 (60 C is 140 F)");
    EXPECT_EQ(Solve({{"u1_ccw_flow_m3_per_s"}, {" 0.05 "}}, UnitSystem::si),
              "column u1_ccw_flow_m3_per_s: Qcond must be between 1000 and 1000000 gpm (0.05 m3/s is 792.5161 gpm)");
    EXPECT_EQ(Solve({{"dry_bulb_c", "wet_bulb_c"}, {"10", "12"}}, UnitSystem::si),
              "column dry_bulb_c: Tdb must be between 5 and 140; Twb must be between 5 and Tdb "
              "(10 C is 50 F; 12 C is 53.6 F)");
    // a load is MW in either system
    EXPECT_EQ(Solve({{"u1_load"}, {"9999"}}, UnitSystem::si).find(" is "), std::string::npos);
}

}  // namespace

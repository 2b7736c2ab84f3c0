// The change rules without a dialog: what each refuses leaves the record as it was, NaN included,
// and the load entry's three readings meet at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "model/operation_changes.h"
#include "record/plant.h"

#include "support/plants.h"

using namespace brona::detail;

namespace {

// NaN makes every ordered comparison false, so a range check that only looks for values below or
// above its limits would let it through. The cases that use it hold the changes to refusing it.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The plant the changes are made to, remade for each case.
Plant plant;

// The whole record as bytes, so that a refusal is seen to change nothing at all.
std::string RecordBytes()
{
    // Comparing bytes instead of fields also catches a changed NaN or a zero that changed sign,
    // and needs no update when the record gains a field.
    return std::string(reinterpret_cast<const char*>(&plant), sizeof plant);
}

}  // namespace

// Each case remakes the plant, takes its bytes, runs one change and then compares both the message
// and the bytes.
TEST(OperationChanges, EveryRefusalLeavesTheRecordAsItWas)
{
    struct Case {
        const char* what;
        // Runs only when called, so an argument such as unit.ccwFlow + 1.0f is computed from the
        // plant just remade, not from the one present when the table was built.
        std::function<const char*()> change;
        // Null marks a change that is accepted but must still leave the record untouched.
        const char* message;
    };
    // These references stay valid through the loop because assigning to plant overwrites the same
    // object in place.
    const UnitDesign& design = plant.design.units[0];  // 1000 MW design, 1200 MW maximum, on the tower
    UnitOperation& unit = plant.operation.units[0];
    const UnitDesign& aloneDesign = plant.design.units[1];  // once-through
    UnitOperation& alone = plant.operation.units[1];
    TowerOperation& tower = plant.operation.towers[0];
    const char* load = "load outside allowable range";
    const char* flow = "Qcond must be between 1000 and 1000000 gpm";
    const char* air = "Tdb must be between 5 and 140\nTwb must be between 5 and Tdb";
    const Case cases[] = {
        {"load NaN", [&] { return ChangeUnitLoad(design, unit, notANumber); }, load},
        {"load 2 MW", [&] { return ChangeUnitLoad(design, unit, 2.0f); }, load},
        {"load 119.4 MW, under a tenth of the maximum", [&] { return ChangeUnitLoad(design, unit, 119.4f); }, load},
        {"load 1200.5 MW", [&] { return ChangeUnitLoad(design, unit, 1200.5f); }, load},
        {"load 1e30 MW", [&] { return ChangeUnitLoad(design, unit, 1e30f); }, load},
        {"level NaN", [&] { return ChangeUnitLevel(design, unit, notANumber); }, load},
        {"level 1.21", [&] { return ChangeUnitLevel(design, unit, 1.21f); }, load},
        {"level 500", [&] { return ChangeUnitLevel(design, unit, 500.0f); }, load},
        {"cleanliness 0.49", [&] { return ChangeUnitCleanliness(design, unit, 0.49f); },
         "cleanliness must be between .50 and .99"},
        {"cleanliness NaN", [&] { return ChangeUnitCleanliness(design, unit, notANumber); },
         "cleanliness must be between .50 and .99"},
        {"condenser flow 999", [&] { return ChangeCondenserFlow(design, unit, 999.0f); }, flow},
        {"condenser flow 0 for a running unit", [&] { return ChangeCondenserFlow(design, unit, 0.0f); }, flow},
        {"condenser flow NaN", [&] { return ChangeCondenserFlow(design, unit, notANumber); }, flow},
        {"makeup above the condenser flow", [&] { return ChangeMakeupFlow(design, unit, unit.ccwFlow + 1.0f); },
         "makeup flow must be between 0 and Qcond"},
        {"makeup NaN", [&] { return ChangeMakeupFlow(design, unit, notANumber); }, "makeup flow must be between 0 and Qcond"},
        {"makeup of a once-through unit", [&] { return ChangeMakeupFlow(aloneDesign, alone, 5.0f); }, nullptr},
        {"capability 1.51", [&] { return ChangeTowerCapability(tower, 1.51f); },
         "capability must be between .5 and 1.5"},
        {"split NaN", [&] { return ChangeTowerSplit(tower, notANumber); }, "split must be between 0.1 and 1.0"},
        {"bypass -0.01", [&] { return ChangeTowerBypass(tower, -0.01f); },
         "bypass fraction must be between 0 and 1"},
        {"river 31.9", [] { return ChangeRiverTemp(plant.operation, 31.9f); }, "Triver must be between 32 and 120"},
        {"river NaN", [] { return ChangeRiverTemp(plant.operation, notANumber); }, "Triver must be between 32 and 120"},
        {"wet bulb above the dry bulb", [] { return ChangeAirTemps(plant.operation, 80.0f, 80.5f); }, air},
        {"dry bulb 140.1", [] { return ChangeAirTemps(plant.operation, 140.1f, 60.0f); }, air},
        {"wet bulb NaN", [] { return ChangeAirTemps(plant.operation, 80.0f, notANumber); }, air},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting afresh keeps a change wrongly accepted in one case from spoiling the next. The
        // single tower names unit 1 only, which leaves unit 2 once-through.
        plant = StartPlant();
        MakePlant(plant, 2, {{1}});
        // Must come after the plant is made and before the change, or the comparison would prove
        // nothing.
        const std::string before = RecordBytes();
        const char* message = c.change();
        if (c.message == nullptr)
            EXPECT_EQ(message, nullptr);  // accepted and ignored
        else
            EXPECT_STREQ(message, c.message);
        // A plain truth check keeps a failure from printing the whole record as raw bytes.
        EXPECT_TRUE(RecordBytes() == before);
    }
}

// 0 takes the unit down; 0.1 to 1.2 is a level; above, a load in MW rounded halves away from zero,
// from max(3, maxLoad / 10) up to maxLoad.
TEST(OperationChanges, TheLoadEntryReadsALevelOrALoadAndRoundsHalvesAway)
{
    struct Case {
        int16_t maxLoad;
        float value;
        // Zero cannot mark a refusal, since a unit taken down and a level entry both store a load
        // of 0.
        int16_t load;  // stored, -1 when refused
        float level;
    };
    // With a maximum of 1200 the lowest load is 120: 119.5 rounds to 120 and passes, while 1200.5
    // rounds to 1201 and is refused. With 20 a tenth is only 2, so the floor of 3 applies: 2.5
    // rounds to 3 and passes, where rounding halves to even would give 2, and 2.49 rounds to 2 and
    // is refused.
    const Case cases[] = {
        {1200, 0.0f, 0, 0.0f},       {1200, 0.1f, 0, 0.1f},     {1200, 1.2f, 0, 1.2f},
        {1200, 1.21f, -1, 0.0f},     {1200, 119.5f, 120, 0.0f}, {1200, 1200.4f, 1200, 0.0f},
        {1200, 1200.5f, -1, 0.0f},   {20, 2.5f, 3, 0.0f},       {20, 2.49f, -1, 0.0f},
        {20, 20.0f, 20, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.maxLoad << ", value " << c.value);
        UnitDesign design{};
        design.maxLoad = c.maxLoad;
        UnitOperation unit{};
        // Neither 7 nor 0.7 is an expected result in the table, so a refusal that writes shows up,
        // and so does an accepted entry that leaves either field unwritten.
        unit.load = 7;
        unit.level = 0.7f;
        const char* message = ChangeUnitLoad(design, unit, c.value);
        if (c.load < 0) {
            EXPECT_NE(message, nullptr);
            EXPECT_EQ(unit.load, 7);
            EXPECT_EQ(unit.level, 0.7f);
        } else {
            EXPECT_EQ(message, nullptr);
            // Load and level exclude each other: an accepted load must clear the level, and a
            // level must clear the load.
            EXPECT_EQ(unit.load, c.load);
            EXPECT_EQ(unit.level, c.level);
        }
    }
}

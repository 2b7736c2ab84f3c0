// The operating state a newly defined plant starts from. (The start values of the record are what
// blank answers give in the editor, tested there.)
#include <gtest/gtest.h>

#include "record/plant.h"

using namespace brona::detail;

namespace {

// Two units, unit 1 recirculating through tower 1 and unit 2 once-through, with a third unit's
// design values left in the record beyond the count.
Plant TwoUnitPlant()
{
    Plant plant = StartPlant();
    plant.design.unitCount = 2;
    plant.design.towerCount = 1;
    UnitDesign& u2 = plant.design.units[1];
    u2.designLoad = 500;
    u2.designFlow = 250000.0f;
    u2.designCleanliness = 0.9f;
    u2.designInletTemp = 75.0f;
    plant.design.units[0].towerLinks = 1;
    plant.design.units[2].designLoad = 700;
    plant.design.units[2].designFlow = 350000.0f;
    plant.results.units[0].heatRate = 9000.0f;  // a result of an earlier solution
    return plant;
}

TEST(ResetOperationsToDesign, RecirculatingUnitsStartWithFivePercentMakeup)
{
    Plant plant = TwoUnitPlant();
    ResetOperationsToDesign(plant);
    const UnitOperation& u1 = plant.operation.units[0];
    const UnitOperation& u2 = plant.operation.units[1];
    EXPECT_EQ(u1.load, 1000);
    EXPECT_EQ(u1.level, 0.0f);
    EXPECT_EQ(u1.ccwFlow, 500000.0f);
    EXPECT_EQ(u1.makeupFlow, 0.05f * 500000.0f);
    EXPECT_EQ(u1.cleanliness, 0.85f);
    EXPECT_EQ(u2.load, 500);
    EXPECT_EQ(u2.ccwFlow, 250000.0f);
    EXPECT_EQ(u2.makeupFlow, 250000.0f);  // once-through: the whole flow from the river
    EXPECT_EQ(u2.cleanliness, 0.9f);
    EXPECT_EQ(plant.operation.riverTemp, 70.0f);  // unit 1's design inlet
    EXPECT_EQ(plant.operation.dryBulb, 60.0f);
    EXPECT_EQ(plant.operation.wetBulb, 50.0f);
    const TowerOperation& t = plant.operation.towers[0];
    EXPECT_EQ(t.capability, 1.0f);
    EXPECT_EQ(t.split, 1.0f);
    EXPECT_EQ(t.bypass, 0.0f);
    // slots beyond the counts and earlier results are left as they were
    EXPECT_EQ(plant.operation.units[2].load, 0);
    EXPECT_EQ(plant.operation.units[2].ccwFlow, 0.0f);
    EXPECT_EQ(plant.operation.towers[1].capability, 0.0f);
    EXPECT_EQ(plant.results.units[0].heatRate, 9000.0f);
}

TEST(ResetOperationsToDesign, WithoutTowersTheWeatherAndTheTowersAreKept)
{
    Plant plant = TwoUnitPlant();
    plant.design.towerCount = 0;
    plant.design.units[0].towerLinks = 0;
    plant.operation.dryBulb = 81.0f;
    plant.operation.wetBulb = 66.0f;
    plant.operation.towers[0].capability = 0.7f;
    plant.operation.towers[0].split = 0.4f;
    plant.operation.towers[0].bypass = 0.2f;
    ResetOperationsToDesign(plant);
    EXPECT_EQ(plant.operation.riverTemp, 70.0f);
    EXPECT_EQ(plant.operation.units[0].makeupFlow, 500000.0f);
    EXPECT_EQ(plant.operation.dryBulb, 81.0f);
    EXPECT_EQ(plant.operation.wetBulb, 66.0f);
    EXPECT_EQ(plant.operation.towers[0].capability, 0.7f);
    EXPECT_EQ(plant.operation.towers[0].split, 0.4f);
    EXPECT_EQ(plant.operation.towers[0].bypass, 0.2f);
}

}  // namespace

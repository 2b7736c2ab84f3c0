#include "support/plants.h"

#include <gtest/gtest.h>

void SetStartDesign(Unit& unit)
{
    unit.designLoad = 1000;
    unit.maxLoad = 1200;
    unit.designBackpressure = 2.0f;
    unit.maxBackpressure = 5.0f;
    unit.designHeatRate = 8000.0f;
    unit.designCleanliness = 0.85f;
    unit.designFlow = 500000.0f;
    unit.designInletTemp = 70.0f;
}

void SetStartDesign(Tower& tower)
{
    tower.designFlow = 500000.0f;
    tower.designHotTemp = 100.0f;
    tower.designColdTemp = 70.0f;
    tower.designDryBulb = 60.0f;
    tower.designWetBulb = 50.0f;
}

void ExpectStartDesign(const Unit& unit)
{
    EXPECT_EQ(unit.designLoad, 1000);
    EXPECT_EQ(unit.maxLoad, 1200);
    EXPECT_EQ(unit.designBackpressure, 2.0f);
    EXPECT_EQ(unit.maxBackpressure, 5.0f);
    EXPECT_EQ(unit.designHeatRate, 8000.0f);
    EXPECT_EQ(unit.designCleanliness, 0.85f);
    EXPECT_EQ(unit.designFlow, 500000.0f);
    EXPECT_EQ(unit.designInletTemp, 70.0f);
}

void ExpectStartDesign(const Tower& tower)
{
    EXPECT_EQ(tower.designFlow, 500000.0f);
    EXPECT_EQ(tower.designHotTemp, 100.0f);
    EXPECT_EQ(tower.designColdTemp, 70.0f);
    EXPECT_EQ(tower.designDryBulb, 60.0f);
    EXPECT_EQ(tower.designWetBulb, 50.0f);
}

/*
 * Builds plants by hand from one fixed set of start-design figures. MakePlant writes those figures
 * and the tower links into the design, then has the operating state reset from it.
 * ExpectStartDesign holds the same figures, so a change in one place needs the same change in the
 * other. UnitOf and TowerOf give references, through which a test can alter the plant, while
 * UnitValuesOf and TowerValuesOf give copies that later changes to the plant leave alone.
 */
#include "support/plants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "shell/program_plant.h"
#include "text/text.h"

using namespace brona::detail;

UnitView UnitOf(Plant& p, int i)
{
    return {p.design.units[i], p.operation.units[i], p.results.units[i]};
}

TowerView TowerOf(Plant& p, int t)
{
    return {p.design.towers[t], p.operation.towers[t], p.results.towers[t]};
}

UnitValues UnitValuesOf(const Plant& p, int i)
{
    return {p.design.units[i], p.operation.units[i], p.results.units[i]};
}

TowerValues TowerValuesOf(const Plant& p, int t)
{
    return {p.design.towers[t], p.operation.towers[t], p.results.towers[t]};
}

void SetStartDesign(UnitDesign& unit)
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

void SetStartDesign(TowerDesign& tower)
{
    tower.designFlow = 500000.0f;
    tower.designHotTemp = 100.0f;
    tower.designColdTemp = 70.0f;
    tower.designDryBulb = 60.0f;
    tower.designWetBulb = 50.0f;
}

void ExpectStartDesign(const UnitDesign& unit)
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

void ExpectStartDesign(const TowerDesign& tower)
{
    EXPECT_EQ(tower.designFlow, 500000.0f);
    EXPECT_EQ(tower.designHotTemp, 100.0f);
    EXPECT_EQ(tower.designColdTemp, 70.0f);
    EXPECT_EQ(tower.designDryBulb, 60.0f);
    EXPECT_EQ(tower.designWetBulb, 50.0f);
}

void MakePlant(int units, const std::vector<std::vector<int16_t>>& links)
{
    // Here plant is the program's global; in the overload below the parameter of that name hides
    // it.
    MakePlant(plant, units, links);
}

void MakePlant(Plant& plant, int units, const std::vector<std::vector<int16_t>>& links)
{
    SetField(plant.design.title, titleLength, "test plant");
    SetField(plant.fileName, fileNameLength, "TEST.PCS");
    plant.design.unitCount = static_cast<int16_t>(units);
    plant.design.towerCount = static_cast<int16_t>(links.size());
    for (int i = 0; i < units; ++i) {
        SetStartDesign(plant.design.units[i]);
        // The tower loop only adds to this count, so one left from an earlier plant in the same
        // record would be carried on.
        plant.design.units[i].towerLinks = 0;
    }
    for (size_t t = 0; t < links.size(); ++t) {
        TowerDesign& tower = plant.design.towers[t];
        tower.draft = 'M';
        SetStartDesign(tower);
        // Unit numbers start at 1, so 0 can stand for an empty slot.
        std::fill(std::begin(tower.units), std::end(tower.units), int16_t{0});
        size_t slot = 0;
        for (int16_t unit : links[t]) {
            tower.units[slot++] = unit;
            // Each number must lie in 1 to units. With links {{1, 2}, {2}}, unit 1 ends with one
            // tower link and unit 2 with two.
            ++plant.design.units[unit - 1].towerLinks;
        }
    }
    // Comes last because it reads the design filled in above.
    ResetOperationsToDesign(plant);
}

// Plant response solver: distribution by split, bypass, capability, makeup, failures, and what an
// observer is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/error_codes.h"
#include "model/solver.h"
#include "model/tower_model.h"
#include "model/unit_model.h"
#include "record/plant.h"
#include "shell/program_plant.h"

#include "support/plants.h"

namespace {

// A fresh record holding a plant of start-design units and towers (MakePlant).
void StartOnPlant(int units, const std::vector<std::vector<int16_t>>& links)
{
    ResetPlantForTest();
    MakePlant(units, links);
}

// Every call of a solution in order ("start", "U1", "T2", ...) with the figures it was given.
struct Recorder : SolutionObserver {
    std::vector<std::string> steps;
    std::vector<Unit> units;
    std::vector<float> steamTemps;
    std::vector<Tower> towers;
    std::vector<float> bypassFlows;

    void Started() override { steps.push_back("start"); }
    void UnitEvaluated(int number, const Unit& unit, float steamTemp) override
    {
        steps.push_back({'U', static_cast<char>('0' + number)});
        units.push_back(unit);
        steamTemps.push_back(steamTemp);
    }
    void TowerEvaluated(int number, const Tower& tower, float bypassFlow) override
    {
        steps.push_back({'T', static_cast<char>('0' + number)});
        towers.push_back(tower);
        bypassFlows.push_back(bypassFlow);
    }
};

void ExpectSameResults(const Unit& a, const Unit& b)
{
    EXPECT_EQ(a.resultLoad, b.resultLoad);
    EXPECT_EQ(a.resultLevel, b.resultLevel);
    EXPECT_EQ(a.backpressure, b.backpressure);
    EXPECT_EQ(a.heatRate, b.heatRate);
    EXPECT_EQ(a.inletTemp, b.inletTemp);
    EXPECT_EQ(a.exitTemp, b.exitTemp);
}

void ExpectSameResults(const Tower& a, const Tower& b)
{
    EXPECT_EQ(a.flow, b.flow);
    EXPECT_EQ(a.inletTemp, b.inletTemp);
    EXPECT_EQ(a.exitTemp, b.exitTemp);
    EXPECT_EQ(a.basinTemp, b.basinTemp);
}

// The solver relaxes a third of the way per pass and stops once no change reaches 0.05 F, so a
// converged inlet temperature lies within three times that of the temperature it is heading for.
constexpr float settled = 0.15f;  // F

}  // namespace

TEST(Solver, OnceThroughUnitsGetRiverWaterAndTowersStayIdle)
{
    for (int towers : {0, 2}) {
        SCOPED_TRACE(towers);
        StartOnPlant(2, {});
        plant.design.towerCount = static_cast<int16_t>(towers);  // towers naming no unit
        plant.design.towers[0].units[0] = 0;
        plant.operation.riverTemp = 80.0f;
        plant.operation.units[1].load = 0;
        plant.operation.units[1].level = 0.8f;
        plant.results.units[1].resultLevel = 0.3f;  // left from an earlier solution
        for (int t = 0; t < towers; ++t) plant.results.towers[t].flow = 1234.0f;

        Unit expected = plant.PART.units[1];
        expected.inletTemp = 80.0f;
        expected.resultLevel = 0.8f;
        float steamTemp;
        int16_t code;
        UnitResponse(expected, steamTemp, code);

        plant.errorCode = SolvePlant(plant, nullptr);
        ASSERT_EQ(plant.errorCode, 0);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(plant.results.units[i].inletTemp, 80.0f);
        EXPECT_EQ(plant.results.units[0].resultLoad, 1000);
        EXPECT_EQ(plant.results.units[1].resultLevel, 0.8f);  // restarted from the level, not the old result
        EXPECT_EQ(plant.results.units[1].resultLoad, expected.resultLoad);
        EXPECT_EQ(plant.results.units[1].backpressure, expected.backpressure);
        for (int t = 0; t < towers; ++t) {
            const Tower& tw = plant.PART.towers[t];
            EXPECT_EQ(tw.flow, 0.0f);
            EXPECT_EQ(tw.inletTemp, 80.0f);
            EXPECT_EQ(tw.exitTemp, 80.0f);
            EXPECT_EQ(tw.basinTemp, 80.0f);
        }
    }
}

TEST(Solver, SplitDividesAUnitsFlowAmongItsTowers)
{
    StartOnPlant(1, {{1}, {1}});
    plant.operation.towers[1].split = 0.5f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const Unit& u = plant.PART.units[0];
    EXPECT_FLOAT_EQ(plant.results.towers[0].flow, u.ccwFlow * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(plant.results.towers[1].flow, u.ccwFlow / 3.0f);
    for (int t = 0; t < 2; ++t) EXPECT_NEAR(plant.results.towers[t].inletTemp, u.exitTemp, 1e-3f);
    // the less loaded tower cools further
    EXPECT_LT(plant.results.towers[1].exitTemp, plant.results.towers[0].exitTemp);
}

TEST(Solver, TwoUnitsIntoOneTowerMixByFlow)
{
    StartOnPlant(2, {{1, 2}});
    Unit& second = plant.PART.units[1];
    second.designFlow = second.ccwFlow = 300000.0f;  // design rise 30.6 F
    second.makeupFlow = 0.05f * second.ccwFlow;
    plant.design.towers[0].designFlow = 800000.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const Unit& first = plant.PART.units[0];
    const Tower& tower = plant.PART.towers[0];
    EXPECT_FLOAT_EQ(tower.flow, 800000.0f);
    const float mixed = (first.ccwFlow * first.exitTemp + second.ccwFlow * second.exitTemp) / 800000.0f;
    EXPECT_NEAR(tower.inletTemp, mixed, 1e-3f);
    EXPECT_GT(second.exitTemp, first.exitTemp + 5.0f);  // the mix is a real one
    // both units draw the same basin water with the same share of makeup
    EXPECT_NEAR(first.inletTemp, second.inletTemp, 1e-3f);
}

TEST(Solver, BypassAndMakeup)
{
    // no bypass: the basin holds the cooled water; recirculation without makeup returns basin water
    StartOnPlant(1, {{1}});
    plant.operation.units[0].makeupFlow = 0.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const Tower& tower = plant.PART.towers[0];
    EXPECT_EQ(tower.basinTemp, tower.exitTemp);
    EXPECT_LT(tower.exitTemp, tower.inletTemp);
    EXPECT_NEAR(plant.results.units[0].inletTemp, tower.basinTemp, settled);

    // all water bypassed: no cooling, the basin holds the hot water; half makeup keeps it settled
    StartOnPlant(1, {{1}});
    plant.operation.towers[0].bypass = 1.0f;
    plant.operation.units[0].makeupFlow = 0.5f * plant.operation.units[0].ccwFlow;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    EXPECT_EQ(tower.exitTemp, tower.inletTemp);
    EXPECT_EQ(tower.basinTemp, tower.inletTemp);
    EXPECT_NEAR(plant.results.units[0].inletTemp, (tower.basinTemp + plant.operation.riverTemp) / 2.0f, settled);

    // makeup equal to the CCW flow: pure river water whatever the tower does
    StartOnPlant(1, {{1}});
    plant.operation.riverTemp = 85.0f;
    plant.operation.towers[0].bypass = 0.3f;
    plant.operation.units[0].makeupFlow = plant.operation.units[0].ccwFlow;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    EXPECT_FLOAT_EQ(plant.results.units[0].inletTemp, 85.0f);
    EXPECT_GT(tower.inletTemp, 85.0f);
}

TEST(Solver, CapabilityScalesTheTowersEffectiveFlow)
{
    StartOnPlant(1, {{1}});
    plant.operation.towers[0].capability = 0.5f;
    plant.operation.towers[0].bypass = 0.2f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    // the last tower evaluation, done again by hand on the same water at twice the effective flow
    Tower again = plant.PART.towers[0];
    int16_t code = 0;
    TowerResponse(again, 2.0f * 0.8f * again.flow, plant.operation.dryBulb, plant.operation.wetBulb, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(again.exitTemp, plant.results.towers[0].exitTemp);
    EXPECT_FLOAT_EQ(again.basinTemp, 0.8f * again.exitTemp + 0.2f * again.inletTemp);

    // a tower of half its capability returns warmer water than a whole one
    const float halfTowerBasin = plant.results.towers[0].basinTemp;
    StartOnPlant(1, {{1}});
    plant.operation.towers[0].bypass = 0.2f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    EXPECT_LT(plant.results.towers[0].basinTemp, halfTowerBasin);
}

// Unit 1 feeds a mechanical tower shared with unit 2 and a natural draft tower of half the split, with
// a fifth bypassed and four fifths of its capability. The figures are those of the reference evaluator,
// tests/reference/reference.py: the whole iteration in double precision, which settles after 13
// passes; single precision agrees to about 1e-5 F. Another relaxation weight or tolerance stops
// elsewhere by hundredths of a degree.
TEST(Solver, SharedAndSplitTowersSettleWhereTheStepByStepEvaluationDoes)
{
    StartOnPlant(2, {{1, 2}, {1}});
    Unit& second = plant.PART.units[1];
    second.designFlow = second.ccwFlow = 300000.0f;
    second.makeupFlow = 15000.0f;
    second.load = 0;
    second.level = 0.9f;
    plant.design.towers[0].designFlow = 800000.0f;
    Tower& natural = plant.PART.towers[1];
    natural.draft = 'N';
    natural.split = 0.5f;
    natural.bypass = 0.2f;
    natural.capability = 0.8f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);

    const Unit& first = plant.PART.units[0];
    EXPECT_NEAR(first.inletTemp, 64.64016f, 2e-4f);
    EXPECT_NEAR(first.exitTemp, 82.91321f, 2e-4f);
    EXPECT_NEAR(first.resultLevel, 0.997011f, 2e-6f);
    EXPECT_EQ(first.resultLoad, 1000);
    EXPECT_NEAR(second.inletTemp, 65.88793f, 2e-4f);
    EXPECT_NEAR(second.exitTemp, 93.64013f, 2e-4f);
    EXPECT_EQ(second.resultLoad, 891);
    const Tower& shared = plant.PART.towers[0];
    EXPECT_FLOAT_EQ(shared.flow, 500000.0f * 2.0f / 3.0f + 300000.0f);
    EXPECT_NEAR(shared.inletTemp, 87.99439f, 2e-4f);
    EXPECT_NEAR(shared.exitTemp, 65.58364f, 2e-4f);
    EXPECT_FLOAT_EQ(natural.flow, 500000.0f / 3.0f);
    EXPECT_NEAR(natural.inletTemp, 82.91321f, 2e-4f);
    EXPECT_NEAR(natural.exitTemp, 56.36408f, 2e-4f);
    EXPECT_NEAR(natural.basinTemp, 61.67391f, 2e-4f);
}

TEST(Solver, RecirculatingUnitWithoutPositiveSplitGivesCode11)
{
    StartOnPlant(1, {{1}});
    plant.design.towers[0].units[0] = 0;  // linked, but named by no tower
    Recorder seen;
    plant.errorCode = SolvePlant(plant, &seen);
    EXPECT_EQ(plant.errorCode, 11);
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"start", "U1"}));

    StartOnPlant(1, {{1}});
    plant.operation.towers[0].split = 0.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    EXPECT_EQ(plant.errorCode, 11);
}

// Level 0.2 with ten times the design flow heats the water by a few tenths of a degree, and with
// all of it bypassed and no makeup nothing takes that heat away: the inlet temperature creeps up by
// more than the convergence tolerance in every pass, but stays far below the unit's limits.
TEST(Solver, DriftingRecirculationFailsWithCode12)
{
    StartOnPlant(1, {{1}});
    Unit& u = plant.PART.units[0];
    u.load = 0;
    u.level = 0.2f;
    u.ccwFlow = 10.0f * u.designFlow;
    u.makeupFlow = 0.0f;
    plant.operation.towers[0].bypass = 1.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    EXPECT_EQ(plant.errorCode, 12);
    EXPECT_GT(u.inletTemp, 70.0f + 98 * 0.05f);
    EXPECT_LT(u.inletTemp, 120.0f);
    EXPECT_STREQ(ErrorMessageText(12), "unstable recirculation - may be due to unstable operation");
}

TEST(Solver, ModelFailureStopsThePassAfterItsProgressLine)
{
    // unit 1 not down but without water: code 2; unit 2 is not evaluated
    StartOnPlant(2, {});
    plant.operation.units[0].ccwFlow = 0.5f;
    Recorder units;
    plant.errorCode = SolvePlant(plant, &units);
    EXPECT_EQ(plant.errorCode, 2);
    EXPECT_EQ(units.steps, (std::vector<std::string>{"start", "U1"}));

    // tower 1 with impossible design weather: code 13; tower 2 is not evaluated
    StartOnPlant(1, {{1}, {1}});
    plant.design.towers[0].designWetBulb = 75.0f;
    Recorder towers;
    plant.errorCode = SolvePlant(plant, &towers);
    EXPECT_EQ(plant.errorCode, 13);
    EXPECT_EQ(towers.steps, (std::vector<std::string>{"start", "U1", "T1"}));
}

// Each pass reports its units, then its towers, with the figures the record holds right after
// their evaluation: a tower keeps them to the end, a unit all but the inlet temperature that the
// pass then moves. A solution watched and one not watched leave the same record.
TEST(Solver, AnObserverSeesEveryEvaluationInOrderAndChangesNothing)
{
    StartOnPlant(2, {{1, 2}, {1}});
    plant.operation.towers[1].bypass = 0.25f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const Plant unwatched = plant;

    StartOnPlant(2, {{1, 2}, {1}});
    plant.operation.towers[1].bypass = 0.25f;
    Recorder seen;
    plant.errorCode = SolvePlant(plant, &seen);
    ASSERT_EQ(plant.errorCode, 0);
    for (int i = 0; i < 2; ++i) ExpectSameResults(plant.PART.units[i], unwatched.PART.units[i]);
    for (int t = 0; t < 2; ++t) ExpectSameResults(plant.PART.towers[t], unwatched.PART.towers[t]);

    // "start", then U1 U2 T1 T2 for every pass
    const size_t passes = seen.units.size() / 2;
    EXPECT_GT(passes, 2u);
    std::vector<std::string> expected{"start"};
    for (size_t p = 0; p < passes; ++p) expected.insert(expected.end(), {"U1", "U2", "T1", "T2"});
    EXPECT_EQ(seen.steps, expected);
    ASSERT_EQ(seen.towers.size(), 2 * passes);

    const size_t lastPass = 2 * (passes - 1);  // index of its first unit, and of its first tower
    for (size_t i = 0; i < 2; ++i) {
        Unit last = seen.units[lastPass + i];
        EXPECT_GT(seen.steamTemps[lastPass + i], last.exitTemp);  // the steam heats the water
        last.inletTemp = plant.results.units[i].inletTemp;
        ExpectSameResults(last, plant.PART.units[i]);
    }
    for (size_t t = 0; t < 2; ++t) {
        ExpectSameResults(seen.towers[lastPass + t], plant.PART.towers[t]);
        EXPECT_EQ(seen.bypassFlows[lastPass + t], plant.operation.towers[t].bypass * plant.results.towers[t].flow);
    }
}

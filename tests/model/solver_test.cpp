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

#include "support/plants.h"

using namespace brona::detail;

namespace {

// The plant solved, remade for each test.
Plant plant;

// A fresh record holding a plant of start-design units and towers (MakePlant).
void StartOnPlant(int units, const std::vector<std::vector<int16_t>>& links)
{
    plant = StartPlant();
    MakePlant(plant, units, links);
}

// Every call of a solution in order ("start", "U1", "T2", ...) with the figures it was given.
struct Recorder : SolutionObserver {
    std::vector<std::string> steps;
    std::vector<UnitResult> units;
    std::vector<float> steamTemps;
    std::vector<TowerResult> towers;
    std::vector<float> bypassFlows;

    void Started() override { steps.push_back("start"); }
    void UnitEvaluated(int number, const UnitResult& unit, float steamTemp) override
    {
        steps.push_back({'U', static_cast<char>('0' + number)});
        units.push_back(unit);
        steamTemps.push_back(steamTemp);
    }
    void TowerEvaluated(int number, const TowerResult& tower, float bypassFlow) override
    {
        steps.push_back({'T', static_cast<char>('0' + number)});
        towers.push_back(tower);
        bypassFlows.push_back(bypassFlow);
    }
};

void ExpectSameResults(const UnitResult& a, const UnitResult& b)
{
    EXPECT_EQ(a.resultLoad, b.resultLoad);
    EXPECT_EQ(a.resultLevel, b.resultLevel);
    EXPECT_EQ(a.backpressure, b.backpressure);
    EXPECT_EQ(a.heatRate, b.heatRate);
    EXPECT_EQ(a.inletTemp, b.inletTemp);
    EXPECT_EQ(a.exitTemp, b.exitTemp);
}

void ExpectSameResults(const TowerResult& a, const TowerResult& b)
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

        UnitValues expected = UnitValuesOf(plant, 1);
        expected.result.inletTemp = 80.0f;
        expected.result.resultLevel = 0.8f;
        float steamTemp;
        int16_t code;
        UnitResponse(expected.design, expected.operation, expected.result, steamTemp, code);

        plant.errorCode = SolvePlant(plant, nullptr);
        ASSERT_EQ(plant.errorCode, 0);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(plant.results.units[i].inletTemp, 80.0f);
        EXPECT_EQ(plant.results.units[0].resultLoad, 1000);
        EXPECT_EQ(plant.results.units[1].resultLevel, 0.8f);  // restarted from the level, not the old result
        EXPECT_EQ(plant.results.units[1].resultLoad, expected.result.resultLoad);
        EXPECT_EQ(plant.results.units[1].backpressure, expected.result.backpressure);
        for (int t = 0; t < towers; ++t) {
            const TowerView tw = TowerOf(plant, t);
            EXPECT_EQ(tw.result.flow, 0.0f);
            EXPECT_EQ(tw.result.inletTemp, 80.0f);
            EXPECT_EQ(tw.result.exitTemp, 80.0f);
            EXPECT_EQ(tw.result.basinTemp, 80.0f);
        }
    }
}

TEST(Solver, SplitDividesAUnitsFlowAmongItsTowers)
{
    StartOnPlant(1, {{1}, {1}});
    plant.operation.towers[1].split = 0.5f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const UnitView u = UnitOf(plant, 0);
    EXPECT_FLOAT_EQ(plant.results.towers[0].flow, u.operation.ccwFlow * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(plant.results.towers[1].flow, u.operation.ccwFlow / 3.0f);
    for (int t = 0; t < 2; ++t) EXPECT_NEAR(plant.results.towers[t].inletTemp, u.result.exitTemp, 1e-3f);
    // the less loaded tower cools further
    EXPECT_LT(plant.results.towers[1].exitTemp, plant.results.towers[0].exitTemp);
}

TEST(Solver, TwoUnitsIntoOneTowerMixByFlow)
{
    StartOnPlant(2, {{1, 2}});
    UnitView second = UnitOf(plant, 1);
    second.design.designFlow = second.operation.ccwFlow = 300000.0f;  // design rise 30.6 F
    second.operation.makeupFlow = 0.05f * second.operation.ccwFlow;
    plant.design.towers[0].designFlow = 800000.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const UnitView first = UnitOf(plant, 0);
    const TowerView tower = TowerOf(plant, 0);
    EXPECT_FLOAT_EQ(tower.result.flow, 800000.0f);
    const float mixed =
        (first.operation.ccwFlow * first.result.exitTemp + second.operation.ccwFlow * second.result.exitTemp) / 800000.0f;
    EXPECT_NEAR(tower.result.inletTemp, mixed, 1e-3f);
    EXPECT_GT(second.result.exitTemp, first.result.exitTemp + 5.0f);  // the mix is a real one
    // both units draw the same basin water with the same share of makeup
    EXPECT_NEAR(first.result.inletTemp, second.result.inletTemp, 1e-3f);
}

TEST(Solver, BypassAndMakeup)
{
    // no bypass: the basin holds the cooled water; recirculation without makeup returns basin water
    StartOnPlant(1, {{1}});
    plant.operation.units[0].makeupFlow = 0.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    const TowerView tower = TowerOf(plant, 0);
    EXPECT_EQ(tower.result.basinTemp, tower.result.exitTemp);
    EXPECT_LT(tower.result.exitTemp, tower.result.inletTemp);
    EXPECT_NEAR(plant.results.units[0].inletTemp, tower.result.basinTemp, settled);

    // all water bypassed: no cooling, the basin holds the hot water; half makeup keeps it settled
    StartOnPlant(1, {{1}});
    plant.operation.towers[0].bypass = 1.0f;
    plant.operation.units[0].makeupFlow = 0.5f * plant.operation.units[0].ccwFlow;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    EXPECT_EQ(tower.result.exitTemp, tower.result.inletTemp);
    EXPECT_EQ(tower.result.basinTemp, tower.result.inletTemp);
    EXPECT_NEAR(plant.results.units[0].inletTemp, (tower.result.basinTemp + plant.operation.riverTemp) / 2.0f, settled);

    // makeup equal to the CCW flow: pure river water whatever the tower does
    StartOnPlant(1, {{1}});
    plant.operation.riverTemp = 85.0f;
    plant.operation.towers[0].bypass = 0.3f;
    plant.operation.units[0].makeupFlow = plant.operation.units[0].ccwFlow;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    EXPECT_FLOAT_EQ(plant.results.units[0].inletTemp, 85.0f);
    EXPECT_GT(tower.result.inletTemp, 85.0f);
}

TEST(Solver, CapabilityScalesTheTowersEffectiveFlow)
{
    StartOnPlant(1, {{1}});
    plant.operation.towers[0].capability = 0.5f;
    plant.operation.towers[0].bypass = 0.2f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);
    // the last tower evaluation, done again by hand on the same water at twice the effective flow
    TowerValues again = TowerValuesOf(plant, 0);
    int16_t code = 0;
    TowerResponse(again.design, again.result, 2.0f * 0.8f * again.result.flow, plant.operation.dryBulb,
                  plant.operation.wetBulb, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(again.result.exitTemp, plant.results.towers[0].exitTemp);
    EXPECT_FLOAT_EQ(again.result.basinTemp, 0.8f * again.result.exitTemp + 0.2f * again.result.inletTemp);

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
    UnitView second = UnitOf(plant, 1);
    second.design.designFlow = second.operation.ccwFlow = 300000.0f;
    second.operation.makeupFlow = 15000.0f;
    second.operation.load = 0;
    second.operation.level = 0.9f;
    plant.design.towers[0].designFlow = 800000.0f;
    TowerView natural = TowerOf(plant, 1);
    natural.design.draft = 'N';
    natural.operation.split = 0.5f;
    natural.operation.bypass = 0.2f;
    natural.operation.capability = 0.8f;
    plant.errorCode = SolvePlant(plant, nullptr);
    ASSERT_EQ(plant.errorCode, 0);

    const UnitView first = UnitOf(plant, 0);
    EXPECT_NEAR(first.result.inletTemp, 64.64016f, 2e-4f);
    EXPECT_NEAR(first.result.exitTemp, 82.91321f, 2e-4f);
    EXPECT_NEAR(first.result.resultLevel, 0.997011f, 2e-6f);
    EXPECT_EQ(first.result.resultLoad, 1000);
    EXPECT_NEAR(second.result.inletTemp, 65.88793f, 2e-4f);
    EXPECT_NEAR(second.result.exitTemp, 93.64013f, 2e-4f);
    EXPECT_EQ(second.result.resultLoad, 891);
    const TowerView shared = TowerOf(plant, 0);
    EXPECT_FLOAT_EQ(shared.result.flow, 500000.0f * 2.0f / 3.0f + 300000.0f);
    EXPECT_NEAR(shared.result.inletTemp, 87.99439f, 2e-4f);
    EXPECT_NEAR(shared.result.exitTemp, 65.58364f, 2e-4f);
    EXPECT_FLOAT_EQ(natural.result.flow, 500000.0f / 3.0f);
    EXPECT_NEAR(natural.result.inletTemp, 82.91321f, 2e-4f);
    EXPECT_NEAR(natural.result.exitTemp, 56.36408f, 2e-4f);
    EXPECT_NEAR(natural.result.basinTemp, 61.67391f, 2e-4f);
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
    UnitView u = UnitOf(plant, 0);
    u.operation.load = 0;
    u.operation.level = 0.2f;
    u.operation.ccwFlow = 10.0f * u.design.designFlow;
    u.operation.makeupFlow = 0.0f;
    plant.operation.towers[0].bypass = 1.0f;
    plant.errorCode = SolvePlant(plant, nullptr);
    EXPECT_EQ(plant.errorCode, 12);
    EXPECT_GT(u.result.inletTemp, 70.0f + 98 * 0.05f);
    EXPECT_LT(u.result.inletTemp, 120.0f);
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
    for (int i = 0; i < 2; ++i) ExpectSameResults(plant.results.units[i], unwatched.results.units[i]);
    for (int t = 0; t < 2; ++t) ExpectSameResults(plant.results.towers[t], unwatched.results.towers[t]);

    // "start", then U1 U2 T1 T2 for every pass
    const size_t passes = seen.units.size() / 2;
    EXPECT_GT(passes, 2u);
    std::vector<std::string> expected{"start"};
    for (size_t p = 0; p < passes; ++p) expected.insert(expected.end(), {"U1", "U2", "T1", "T2"});
    EXPECT_EQ(seen.steps, expected);
    ASSERT_EQ(seen.towers.size(), 2 * passes);

    const size_t lastPass = 2 * (passes - 1);  // index of its first unit, and of its first tower
    for (size_t i = 0; i < 2; ++i) {
        UnitResult last = seen.units[lastPass + i];
        EXPECT_GT(seen.steamTemps[lastPass + i], last.exitTemp);  // the steam heats the water
        last.inletTemp = plant.results.units[i].inletTemp;
        ExpectSameResults(last, plant.results.units[i]);
    }
    for (size_t t = 0; t < 2; ++t) {
        ExpectSameResults(seen.towers[lastPass + t], plant.results.towers[t]);
        EXPECT_EQ(seen.bypassFlows[lastPass + t], plant.operation.towers[t].bypass * plant.results.towers[t].flow);
    }
}
